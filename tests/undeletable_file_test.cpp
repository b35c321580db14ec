// A listed file that cannot be deleted keeps its shared count and is never
// shown as removed; the count goes only with the file.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

#include "tests/program_fixture.h"
#include "tests/registry_helpers.h"

namespace {

using host::RegistryRoot;
using testing_support::Dword;
using testing_support::GetRegValue;
using testing_support::LogLines;
using testing_support::ProgramTest;
using testing_support::RegValue;
using testing_support::SetRegValue;
using testing_support::kSharedDlls;

// Each case is a row of kCases; Runs pairs it with every host mode it names, and the one test body
// plays each pair. The body sets up the file (or a directory in its place), the count and an
// install log that lists the file, runs the uninstaller, then compares the image, the count and
// the trace with the row.
const char kHead[] = "*** Installation Started ***\r\nTitle: Sample\r\n";

struct UndeletableCase {
    const char* name;
    std::vector<host::HostMode> hostModes;
    bool blocked;                   // a directory stands in the file's place
    // Empty means no count is set up, and then `after` is not compared either; with a count, an
    // empty `after` means the value must be gone.
    std::optional<RegValue> count;  // before the run
    const char* answers;            // nullptr: a silent run
    std::optional<RegValue> after;
    // Looked at just when `answers` is not null.
    bool stepShown;
};

// Lets GoogleTest print a failing case by name instead of as raw bytes.
void PrintTo(const UndeletableCase& c, std::ostream* os) { *os << c.name; }

// These lists stand before kCases, which copies them while it is initialized.
const std::vector<host::HostMode> kEvery = {host::HostMode::Win31, host::HostMode::WinNT, host::HostMode::Win95};
const std::vector<host::HostMode> kWin95 = {host::HostMode::Win95};

// The first and third rows differ in `blocked` alone: the count of 1 stays 1 when the file stays,
// and is gone when the file went.
const UndeletableCase kCases[] = {
    {"LastReferenceYesKeepsTheCountOfAFileThatStays", kWin95, true, Dword(1), "message-box: yes\n", Dword(1),
     false},
    {"SilentLastReferenceKeepsTheCountOfAFileThatStays", kWin95, true, Dword(1), nullptr, Dword(1), false},
    {"LastReferenceYesDropsTheCountOfAFileThatWent", kWin95, false, Dword(1), "message-box: yes\n", std::nullopt,
     true},
    {"AnUnsharedFileThatStaysShowsNoStep", kEvery, true, std::nullopt, "", std::nullopt, false},
    {"AnUnsharedFileThatWentShowsItsStep", kEvery, false, std::nullopt, "", std::nullopt, true},
};

// Three rows on one host and two on three make nine runs.
std::vector<std::tuple<host::HostMode, UndeletableCase>> Runs() {
    std::vector<std::tuple<host::HostMode, UndeletableCase>> runs;
    for (const UndeletableCase& c : kCases)
        for (host::HostMode mode : c.hostModes) runs.emplace_back(mode, c);
    return runs;
}

class UndeletableFiles : public ProgramTest,
                         public ::testing::WithParamInterface<std::tuple<host::HostMode, UndeletableCase>> {};

TEST_P(UndeletableFiles, KeepTheirCountAndShowNoStep) {
    const auto& [mode, c] = GetParam();
    Boot(mode);
    const std::string path = "C:\\APP\\SHARED.DLL";
    // Deleting a file fails on a directory, and the file inside keeps it from going as an empty
    // one.
    if (c.blocked)
        image.Write("drive_c/APP/SHARED.DLL/INSIDE.DAT", "a directory where the file was");
    else
        image.Write("drive_c/APP/SHARED.DLL", "dll");
    if (c.count) SetRegValue(RegistryRoot::LocalMachine, kSharedDlls, path, *c.count);
    image.Write("drive_c/APP/INSTALL.LOG", kHead + LogLines({"File Copy: " + path}));
    if (c.answers != nullptr) Answer(c.answers);
    // The exit status is 0 even where the file could not be deleted.
    EXPECT_EQ(RunWinMain(c.answers == nullptr ? "/S C:\\APP\\INSTALL.LOG" : "/A C:\\APP\\INSTALL.LOG"), 0)
        << Trace();
    EXPECT_EQ(image.Exists("drive_c/APP/SHARED.DLL"), c.blocked);
    if (c.count) {
        EXPECT_EQ(GetRegValue(RegistryRoot::LocalMachine, kSharedDlls, path), c.after);
    }
    if (c.answers != nullptr) {
        EXPECT_EQ(TraceWith("Removing File:").size(), c.stepShown ? 1u : 0u) << Trace();
    }
}

// The host comes first because one case name occurs under several hosts, and GoogleTest needs
// distinct names.
INSTANTIATE_TEST_SUITE_P(Cases, UndeletableFiles, ::testing::ValuesIn(Runs()), [](const auto& test) {
    return std::string(host::HostModeName(std::get<0>(test.param))) + "_" + std::get<1>(test.param).name;
});

}  // namespace
