/*
 * Implements the fixture that runs the uninstaller's code inside the test process. Boot() resets
 * the host and the program's globals and loads the program, and may be called again within a test
 * to start afresh. After that a test may script the answers or reword the strings, then runs
 * WinMain or the listing and reads the host's trace.
 */
#include "tests/program_fixture.h"

#include "app/program_entry.h"
#include "app/run_events.h"
#include "app/winmain.h"
#include "host/screen/person.h"
#include "host/screen/trace.h"
#include "host/machine/write_back.h"
#include "host/session/session.h"
#include "host/user/clock.h"
#include "app/appstate.h"
#include "installlog/install_log.h"
#include "resources/resources.h"
#include "system/hostmode.h"

namespace testing_support {

namespace {

// The program keeps its state in globals that outlive a run, so they are put back to their initial
// values by hand. A new global of that kind needs a line here, or one test would affect the next.
void ResetProgramState() {
    appState = AppState();
    installLog = InstallLog();
    SetRunEventProc(nullptr, nullptr);
    SetSharedFileAnswer(RunSharedAsk);
    hostMode = Win16;
    win32Bridge = Win32Bridge();
}

// Receives one listing line at a time; context is the string that RunList passed. The newline goes
// before each later line, so the result has none at its end.
void Collect(LPCSTR line, LPVOID context) {
    std::string* listing = static_cast<std::string*>(context);
    if (!listing->empty()) *listing += '\n';
    *listing += line;
}

}  // namespace

std::string LogLines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

void ProgramTest::SetUp() { Boot(); }

void ProgramTest::TearDown() {
    host::ResetPlatform();
    ResetProgramState();
}

void ProgramTest::Boot(host::HostMode mode) {
    image.Install(mode);
    // The reset comes before the clock, the person and the program are set, so that it cannot undo
    // them.
    host::ResetPlatform();
    // Waits for timers take no time, and the trace's times are exact.
    host::UseClock(host::ClockKind::Virtual);
    ResetProgramState();
    host::SetPerson(host::MakeNobody(stderr));
    instance = host::LoadProgram("UNINST", ProgramResources);
}

void ProgramTest::Answer(const std::string& script) {
    std::string error;
    auto person = host::MakeScriptedPerson(script, "answers", stderr, &error);
    // A script that does not parse fails the test, but the assertion leaves this function alone;
    // the caller goes on with the person set before.
    ASSERT_TRUE(person) << error;
    host::SetPerson(std::move(person));
}

void ProgramTest::LoadReworded(const std::string& lead) {
    rewordedTexts_.clear();
    rewordedEntries_.clear();
    // The texts are all collected before any pointer to them is taken, because a growing vector
    // may move its strings and leave earlier c_str() results dangling.
    for (const RESOURCE_ENTRY* entry = ProgramResources; entry->type != nullptr; entry++) {
        if (entry->type == RT_STRING) rewordedTexts_.push_back(lead + static_cast<const char*>(entry->data));
        rewordedEntries_.push_back(*entry);
    }
    size_t text = 0;
    for (RESOURCE_ENTRY& entry : rewordedEntries_) {
        if (entry.type != RT_STRING) continue;
        entry.data = rewordedTexts_[text].c_str();
        // The size counts the terminating NUL.
        entry.size = static_cast<DWORD>(rewordedTexts_[text].size() + 1);
        text++;
    }
    // Like the original table, the copy ends at an entry whose type is null. Both vectors are
    // members so that the data outlives this call.
    rewordedEntries_.push_back(RESOURCE_ENTRY{nullptr, 0, nullptr, 0});
    instance = host::LoadProgram("UNINST", rewordedEntries_.data());
}

int ProgramTest::RunWinMain(const std::string& commandLine, HINSTANCE previousInstance) {
    // The entry point takes a writable string, so the command line is copied into a buffer with
    // its own NUL.
    std::vector<char> text(commandLine.begin(), commandLine.end());
    text.push_back('\0');
    // As the launcher runs it: hives and INI files written once a phase, and
    // what is left when the program returns.
    host::SetWriteBack(true);
    const int status = WinMain(instance, previousInstance, text.data(), SW_SHOWNORMAL);
    host::WriteBackNow();
    host::SetWriteBack(false);
    return status;
}

int ProgramTest::RunList(const std::string& commandLine, std::string* listing) {
    std::vector<char> text(commandLine.begin(), commandLine.end());
    text.push_back('\0');
    // Collect appends, so text from an earlier run has to be cleared first.
    listing->clear();
    return ListInventory(instance, text.data(), Collect, listing);
}

std::vector<std::string> ProgramTest::TraceWith(const std::string& part) const {
    std::vector<std::string> lines;
    for (const std::string& line : host::TraceLines()) {
        if (line.find(part) != std::string::npos) lines.push_back(line);
    }
    return lines;
}

std::string ProgramTest::Trace() const {
    std::string all;
    for (const std::string& line : host::TraceLines()) all += line + "\n";
    return all;
}

}  // namespace testing_support
