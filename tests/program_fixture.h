// Runs the uninstaller's real code on a scratch machine image, with nobody
// or a script answering, and shows what a person would have seen.
#ifndef QUARN_TESTS_PROGRAM_FIXTURE_H
#define QUARN_TESTS_PROGRAM_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/scratch_image.h"
#include "win16.h"

namespace testing_support {

// Log lines, each ended by CR LF as an installer writes them.
std::string LogLines(std::initializer_list<std::string> lines);

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the image as the machine, with this host mode.
    void Boot(host::HostMode mode = host::HostMode::Win95);
    // Plays these scripted answers instead of asking nobody.
    void Answer(const std::string& script);
    // Loads the program again with each of its strings led by `lead`: the
    // message boxes, dialogs and progress steps then all read otherwise.
    void LoadReworded(const std::string& lead);

    // Runs WinMain with this command line; returns its exit code.
    int RunWinMain(const std::string& commandLine, HINSTANCE previousInstance = 0);
    // Runs the inventory listing; returns its status and fills `listing`
    // with its lines joined by '\n'.
    int RunList(const std::string& commandLine, std::string* listing);

    // Trace lines that contain `part`.
    std::vector<std::string> TraceWith(const std::string& part) const;
    std::string Trace() const;

    ScratchImage image;
    HINSTANCE instance = 0;

private:
    std::vector<std::string> rewordedTexts_;
    std::vector<RESOURCE_ENTRY> rewordedEntries_;
};

}  // namespace testing_support

#endif
