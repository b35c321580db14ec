// quarn-uninstall: opens the machine image, chooses who answers the
// program's questions, and runs the uninstaller's WinMain.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/winmain.h"
#include "cli/find_logs.h"
#include "cli/logpath.h"
#include "cli/logproblem.h"
#include "cli/options.h"
#include "cli/run_record.h"
#include "cli/wineserver.h"
#include "host/machine/changes.h"
#include "host/machine/machine.h"
#include "host/machine/registry.h"
#include "host/screen/person.h"
#include "host/screen/snapshot.h"
#include "host/screen/terminal.h"
#include "host/screen/trace.h"
#include "host/session/session.h"
#include "installlog/appstate.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

namespace {

constexpr int kExitListFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDeclined = 3;
constexpr int kExitAnswerFault = 4;
constexpr int kExitCancelled = 5;
constexpr int kExitNotAllUndone = 6;

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "quarn-uninstall: %s\n", message.c_str());
    return status;
}

bool ChoosePerson(const cli::LaunchOptions& options, std::string* error) {
    if (!options.answersFile.empty()) {
        std::ifstream in(options.answersFile, std::ios::binary);
        if (!in) {
            *error = "cannot read the answers file " + options.answersFile;
            return false;
        }
        std::ostringstream script;
        script << in.rdbuf();
        auto person = host::MakeScriptedPerson(script.str(), options.answersFile, stderr, error);
        if (!person) return false;
        host::SetPerson(std::move(person));
        return true;
    }
    cli::UiMode ui = options.ui;
    if (ui == cli::UiMode::Default) {
        // The listing prints lines, so it keeps to the plain forms.
        if (!options.list && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) ui = cli::UiMode::Terminal;
        else if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) ui = cli::UiMode::Plain;
        else ui = cli::UiMode::None;
    }
    switch (ui) {
    case cli::UiMode::Terminal: {
        // A terminal that cannot show the screen is asked line by line.
        std::string unfit = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? host::TerminalUnfit(STDOUT_FILENO) : "";
        if (!unfit.empty()) {
            std::fprintf(stderr, "quarn-uninstall: %s; asking line by line instead (--ui plain)\n", unfit.c_str());
            host::SetPerson(host::MakePlainPerson(stdin, stderr));
            return true;
        }
        auto person = host::MakeTerminalPerson(STDIN_FILENO, STDOUT_FILENO, error);
        if (!person) return false;
        host::SetPerson(std::move(person));
        return true;
    }
    case cli::UiMode::Plain:
        host::SetPerson(host::MakePlainPerson(stdin, stderr));
        return true;
    default:
        host::SetPerson(host::MakeNobody(stderr));
        return true;
    }
}

void PrintLine(LPCSTR line, LPVOID) { std::printf("%s\n", line); }

std::string ProgramText(HINSTANCE instance, UINT id) {
    char text[256];
    LoadString(instance, id, text, sizeof(text));
    return text;
}

// The program's log messages name no path; say which file was tried.
void ExplainLogFailure(HINSTANCE instance) {
    cli::LogProblem problem = cli::FindLogProblem(host::TraceLines(), ProgramText(instance, IDS_LOG_OPEN_ERROR),
                                                  ProgramText(instance, IDS_LOG_INVALID));
    if (problem == cli::LogProblem::None || host::CurrentMachine() == nullptr) return;
    for (const std::string& line : cli::ExplainLogProblem(*host::CurrentMachine(), appState.logPath, problem))
        std::fprintf(stderr, "quarn-uninstall: %s\n", line.c_str());
}

void KeepTitle(LPCSTR line, LPVOID context) {
    std::string text = line;
    if (text.rfind("Title: ", 0) == 0) *static_cast<std::string*>(context) = text.substr(7);
}

// --find: each log the program reads as valid, with its title; the program's
// own messages about the others are not shown.
int ListLogs(HINSTANCE instance) {
    std::FILE* quiet = std::fopen("/dev/null", "w");
    host::SetPerson(host::MakeNobody(quiet != nullptr ? quiet : stderr));
    for (const cli::FoundLog& log : cli::FindLogFiles(*host::CurrentMachine())) {
        std::vector<char> commandText(log.shortPath.begin(), log.shortPath.end());
        commandText.push_back('\0');
        std::string title;
        if (ListInventory(instance, commandText.data(), KeepTitle, &title) == 0)
            std::printf("%s\t%s\n", log.windowsPath.c_str(), title.c_str());
    }
    host::SetPerson(nullptr);
    if (quiet != nullptr) std::fclose(quiet);
    return 0;
}

// Decides "Remove Shared File?" as the launcher was told.
void SettleSharedAnswer(HINSTANCE instance, cli::SharedAnswer shared) {
    if (shared == cli::SharedAnswer::Ask) return;
    char caption[256];
    if (LoadString(instance, IDS_SHARED_FILE_CAPTION, caption, sizeof caption) > 0)
        host::PresetMessageBoxAnswer(caption, shared == cli::SharedAnswer::Remove ? IDYES : IDNO);
    host::SetSilentRunRemovesSharedFiles(shared == cli::SharedAnswer::Remove);
}

// Says what the run did: the report, or a dry run's changes, and the summary.
int Conclude(const cli::LaunchOptions& options) {
    std::string summary = cli::SummaryLine();
    if (!options.reportFile.empty()) {
        std::string error;
        if (!cli::WriteReport(options.reportFile, &error)) return Fail(kExitUsage, error);
        summary += " \u2014 report: " + options.reportFile;
    } else if (options.dryRun) {
        cli::PrintChanges(stdout);
        std::fflush(stdout);
    }
    std::fprintf(stderr, "%s\n", summary.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    cli::LaunchOptions options;
    std::string error;
    if (!cli::ParseLaunchOptions(arguments, &options, &error))
        return Fail(kExitUsage, error);
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "quarn-uninstall: %s\n", warning.c_str());
    if (options.help) {
        std::fputs(cli::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quarn-uninstall %s\n", QUARN_VERSION);
        return 0;
    }

    std::string prefix = cli::ChoosePrefix(options);
    auto machine = host::Machine::Open(prefix, options.profile, &error, options.allowedDrives);
    if (!machine) return Fail(kExitUsage, error);
    // A hive read halfway into the run would leave its keys silently undone.
    // Listing changes nothing; an uninstall would be undone by the server.
    if (!options.list && !options.find && !options.dryRun && cli::WineServerRuns(prefix))
        return Fail(kExitUsage, "a Wine server is running for " + prefix +
                                    "; it would write its own registry back over the changes. "
                                    "Stop it first (" + cli::WineServerStopCommand(prefix) + ") and run again.");
    if (!machine->registry().LoadAll(&error)) return Fail(kExitUsage, "the machine image's registry: " + error);
    std::vector<std::string> words = options.windowsWords;
    if (!cli::ConvertLogPath(*machine, &words, &error)) return Fail(kExitUsage, error);
    std::string commandLine = cli::JoinWords(words);
    host::SetCurrentMachine(std::move(machine));

    host::ResetPlatform();
    if (!ChoosePerson(options, &error)) return Fail(kExitUsage, error);
    if (options.trace && options.traceFile != "-") {
        std::FILE* traceFile = std::fopen(options.traceFile.c_str(), "w");
        if (traceFile == nullptr) return Fail(kExitUsage, "cannot write the trace to " + options.traceFile);
        host::SetTraceStream(traceFile);
    } else if (options.trace) {
        host::SetTraceStream(stderr);
    }
    if (!options.screenshotsDir.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(options.screenshotsDir, failed);
        if (!std::filesystem::is_directory(options.screenshotsDir))
            return Fail(kExitUsage, "cannot make the pictures' directory " + options.screenshotsDir);
        host::SetSnapshotDirectory(options.screenshotsDir);
    }
    HINSTANCE instance = host::LoadProgram("UNINST", ProgramResources);
    if (options.find) return ListLogs(instance);

    std::vector<char> commandText(commandLine.begin(), commandLine.end());
    commandText.push_back('\0');
    int status;
    if (options.list) {
        status = ListInventory(instance, commandText.data(), PrintLine, nullptr) == 0 ? 0 : kExitListFailed;
    } else {
        SettleSharedAnswer(instance, options.shared);
        host::SetDryRun(options.dryRun);
        cli::StartRecording(instance, options.dryRun, options.shared == cli::SharedAnswer::Keep);
        status = WinMain(instance, 0, commandText.data(), SW_SHOWNORMAL);
        cli::FinishRecording();
    }
    // Gives the terminal back before anything more is said.
    host::SetPerson(nullptr);
    std::fflush(stdout);
    ExplainLogFailure(instance);
    if (!options.list && Conclude(options) != 0) return kExitUsage;
    if (host::AnswerFaults() > 0) return kExitAnswerFault;
    if (host::DeclinedDecisions() > 0) return kExitDeclined;
    if (options.list) return status;
    const cli::RunEnding ending = cli::Ending();
    if (ending.logFailed) return kExitListFailed;
    if (ending.personCancelled) return kExitCancelled;
    if (ending.anyFailed) return kExitNotAllUndone;
    return status;
}
