// quarn-uninstall: opens the machine image, chooses who answers the
// program's questions, and runs the uninstaller's WinMain.
#include <unistd.h>

#include <cstdio>
#include <malloc.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "app/run_events.h"
#include "app/winmain.h"
#include "cli/earlier_run.h"
#include "cli/find_logs.h"
#include "cli/image_lock.h"
#include "cli/listing_output.h"
#include "cli/journal.h"
#include "cli/journal_history.h"
#include "cli/journal_read.h"
#include "cli/leftovers/run.h"
#include "cli/list_marks.h"
#include "cli/logpath.h"
#include "cli/logproblem.h"
#include "cli/options.h"
#include "cli/report_target.h"
#include "cli/round_type.h"
#include "cli/rounds.h"
#include "cli/undo_report.h"
#include "cli/run_listeners.h"
#include "cli/run_record.h"
#include "cli/stop_note.h"
#include "cli/terminal_guard.h"
#include "cli/ui_choice.h"
#include "cli/wineserver.h"
#include "host/machine/changes.h"
#include "host/machine/disk.h"
#include "host/machine/hive_write_guard.h"
#include "host/machine/machine.h"
#include "host/machine/registry.h"
#include "host/machine/write_back.h"
#include "host/screen/desktop_window.h"
#include "host/screen/framebuffer.h"
#include "host/screen/interrupt_note.h"
#include "host/screen/person.h"
#include "host/screen/snapshot.h"
#include "host/screen/terminal.h"
#include "host/screen/trace.h"
#include "host/session/session.h"
#include "host/user/clock.h"

namespace {

constexpr int kExitListFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDeclined = 3;
constexpr int kExitAnswerFault = 4;
constexpr int kExitCancelled = 5;
constexpr int kExitNotAllUndone = 6;

// Started from the desktop, nobody reads standard error: the launcher's own
// errors are shown in a message box as well.
bool failuresOnTheDesktop = false;

// Once the report's file is open, a run refused before the program ran
// still leaves its report: what was asked, and why it was refused.
struct OpenReport {
    const cli::ReportTarget* target = nullptr;
    const cli::LaunchOptions* options = nullptr;
    std::string prefix;
};
OpenReport openReport;
void WriteRefusal(const OpenReport& report, int status, const std::string& message);

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "quarn-uninstall: %s\n", message.c_str());
    if (failuresOnTheDesktop) host::ShowDesktopMessage(message);
    if (openReport.target != nullptr) {
        const OpenReport report = openReport;
        openReport = OpenReport();
        WriteRefusal(report, status, message);
    }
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
    cli::Surroundings surroundings = cli::CurrentSurroundings(options.list, host::DesktopWindowAvailable());
    if (ui == cli::UiMode::Default) ui = cli::DefaultUi(surroundings);
    switch (ui) {
    case cli::UiMode::Window: {
        auto person = host::MakeDesktopWindowPerson("Quarn Uninstall", error);
        if (!person) {
            if (options.ui == cli::UiMode::Window) return false;
            // Chosen for the display, which would not open: as without one.
            std::fprintf(stderr, "quarn-uninstall: %s\n", error->c_str());
            error->clear();
            surroundings.display = false;
            cli::LaunchOptions fallback = options;
            fallback.ui = cli::DefaultUi(surroundings);
            return ChoosePerson(fallback, error);
        }
        host::SetPerson(std::move(person));
        return true;
    }
    case cli::UiMode::Terminal: {
        if (options.screenWidth > 0)
            std::fprintf(stderr, "quarn-uninstall: --screen is left aside: the terminal's screen takes its size\n");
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

// --list: the inventory as text, or as JSON with --json; a log too big for
// the lists is listed in rounds, as one listing.
int PrintInventory(HINSTANCE instance, LPSTR commandText, const cli::LaunchOptions& options) {
    cli::ListingMerger merger;
    bool listed = true;
    cli::RunInRounds(commandText, [&](int, int) {
        cli::Listing round;
        listed = ListInventoryAndMissing(instance, commandText, cli::TakeListingLine, &round) == 0;
        if (listed) merger.Add(round);
        return listed;
    });
    if (!listed) return kExitListFailed;
    const cli::Listing& listing = merger.whole();
    if (options.json) std::printf("%s\n", cli::ListingJson(listing).c_str());
    else std::fputs(cli::ListingText(cli::WithAmbiguityMarks(listing, host::CurrentMachine()), options.all).c_str(), stdout);
    return 0;
}

// The log the program last read, or tried to, as it said.
struct LogRead {
    std::string path;
    cli::LogProblem problem = cli::LogProblem::None;
};
LogRead lastLogRead;

void TakeLogRead(const RunEvent* event, LPVOID) {
    if (event->kind != RunLogRead) return;
    lastLogRead.path = event->text != nullptr ? event->text : "";
    lastLogRead.problem = event->logResult == RunLogCannotOpen ? cli::LogProblem::CannotOpen
                          : event->logResult == RunLogInvalid  ? cli::LogProblem::Invalid
                                                               : cli::LogProblem::None;
}

// The program's log messages name no path; say which file was tried.
void ExplainLogFailure() {
    if (lastLogRead.problem == cli::LogProblem::None || host::CurrentMachine() == nullptr) return;
    for (const std::string& line :
         cli::ExplainLogProblem(*host::CurrentMachine(), lastLogRead.path, lastLogRead.problem))
        std::fprintf(stderr, "quarn-uninstall: %s\n", line.c_str());
}

void KeepTitle(LPCSTR line, LPVOID context) {
    std::string text = line;
    if (text.rfind("Title: ", 0) == 0) *static_cast<std::string*>(context) = text.substr(7);
}

// --find: each log the program reads as valid, with its title; the program's
// own messages about the others are not shown.
int ListLogs(HINSTANCE instance, bool json) {
    std::FILE* quiet = std::fopen("/dev/null", "w");
    host::SetPerson(host::MakeNobody(quiet != nullptr ? quiet : stderr));
    std::vector<std::string> problems;
    for (const cli::FoundLog& log : cli::FindLogFiles(*host::CurrentMachine(), &problems)) {
        std::vector<char> commandText(log.shortPath.begin(), log.shortPath.end());
        commandText.push_back('\0');
        std::string title;
        if (ListInventory(instance, commandText.data(), KeepTitle, &title) == 0)
            std::printf("%s\n", json ? cli::FoundLogJson(log.windowsPath, title).c_str()
                                     : (log.windowsPath + "\t" + title).c_str());
    }
    host::SetPerson(nullptr);
    if (quiet != nullptr) std::fclose(quiet);
    for (const std::string& problem : problems) std::fprintf(stderr, "quarn-uninstall: %s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The image --prefix or $WINEPREFIX names; "" when neither does (then
// --history and --forget-older-than look at the journals of every image).
std::string NamedPrefix(const cli::LaunchOptions& options) {
    if (!options.prefix.empty()) return options.prefix;
    const char* fromEnvironment = std::getenv("WINEPREFIX");
    return fromEnvironment != nullptr ? fromEnvironment : "";
}

// --history: the journals kept for the named image (or all), oldest first.
int ListHistory(const cli::LaunchOptions& options) {
    cli::PrintHistory(cli::JournalsOf(cli::DefaultJournalRoot(), NamedPrefix(options)), stdout);
    return 0;
}

// --forget, --forget-older-than.
int ForgetJournals(const cli::LaunchOptions& options) {
    cli::ForgetQuestion question;
    question.assumeYes = options.assumeYes;
    if (!options.forgetDir.empty()) return cli::ForgetJournal(options.forgetDir, question);
    return cli::ForgetJournalsOlderThan(cli::DefaultJournalRoot(), NamedPrefix(options), options.forgetOlderThanDays,
                                        question);
}

// --undo last, --resume last: the newest journal of the image (for a
// resume, of an uninstall: a clean-up of leftovers is not resumed).
bool TakeNewestJournal(cli::LaunchOptions* options, std::string* error) {
    std::string& directory = options->undoDir == "last" ? options->undoDir : options->resumeDir;
    if (directory != "last") return true;
    const std::string prefix = cli::ChoosePrefix(*options);
    directory.clear();
    for (const cli::JournalSummary& run : cli::ListJournals(cli::DefaultJournalRoot(), prefix))
        if (!options->undoDir.empty() || !cli::leftovers::IsCleanUpJournal(run.directory)) directory = run.directory;
    if (!directory.empty()) return true;
    *error = "no journal of a run on " + prefix + " is kept";
    directory = "last";
    return false;
}

// --undo: takes a run back; 6 when some change could not be.
int TakeBack(const std::string& directory, host::Machine& machine, const cli::LaunchOptions& options,
             const cli::ReportTarget& report) {
    cli::JournalSummary run;
    // Taken back once, every file would read as made again since.
    if (cli::ReadJournalSummary(directory, &run) && run.undone)
        return Fail(kExitUsage, "the run of " + directory + " was taken back already");
    std::string error;
    std::vector<cli::UndoOutcome> outcomes;
    cli::UndoSettings settings;
    settings.dryRun = options.dryRun;
    settings.outcomes = &outcomes;
    // A dry run's registry changes stay in memory.
    host::SetDryRun(options.dryRun);
    const int skipped = cli::UndoJournal(directory, machine, options.dryRun ? stdout : stderr, &error, settings);
    if (skipped < 0) return Fail(kExitUsage, error);
    std::string summary = cli::UndoSummary(outcomes, options.dryRun);
    if (!options.reportFile.empty()) {
        if (!cli::WriteReportText(report, options.reportFile, cli::UndoReportText(outcomes), &error))
            return Fail(kExitUsage, error);
        summary += " \u2014 report: " + (report.standardOutput ? std::string("standard output") : options.reportFile);
    } else if (options.dryRun) {
        cli::PrintUndoOutcomes(outcomes, stdout);
    }
    if (!options.quiet)
        std::fprintf(stderr, "%s the run of %s: %s\n", options.dryRun ? "would take back" : "took back",
                     directory.c_str(), summary.c_str());
    return skipped > 0 ? kExitNotAllUndone : 0;
}

// --resume: the journal's copy of the log where the run found it (with the
// directories above it), for the run to read again.
bool PutLogBack(const std::string& directory, const std::string& log, std::string* error) {
    host::Machine& machine = *host::CurrentMachine();
    host::Resolved where;
    std::string content, why;
    // The log is kept with the run's first change, and named only once it is
    // kept: a run whose journal names none, or (a resume's, which names the
    // log of the run it finished from the start) holds neither its copy nor a
    // change, was stopped before it changed anything, and is finished by
    // running it again.
    std::error_code unread;
    if (log.empty() || (!cli::JournalMarkerExists(cli::JournalLogCopy(directory)) &&
                        std::filesystem::file_size(directory + "/changes", unread) == 0 && !unread))
        return true;
    if (log.empty() || !cli::ReadJournalFile(cli::JournalLogCopy(directory), cli::kLargestLogCopy, &content, &why)) {
        *error = "the journal " + directory + " holds no copy of the log" + (why.empty() ? "" : " (" + why + ")");
        return false;
    }
    // The run again releases every shared count it meets: give back those
    // the interrupted run released.
    if (cli::UndoSharedCounts(directory, machine, stderr, error) < 0) return false;
    for (size_t slash = log.find('\\', 3); slash != std::string::npos; slash = log.find('\\', slash + 1)) {
        if (machine.Resolve(log.substr(0, slash), host::NameMatch::Win32, &where) == host::kOk && !where.exists)
            machine.CreateDirectory(where);
    }
    if (machine.Resolve(log, host::NameMatch::Win32, &where) != host::kOk) {
        *error = "cannot put the log back at " + log;
        return false;
    }
    if (!where.exists && machine.WriteFile(where, content) != host::kOk) {
        *error = "cannot put the log back at " + log;
        return false;
    }
    return true;
}

// One launcher at a time on the image and on the journal it goes back to;
// and a Wine server that starts during the run keeps the hives from being
// written, since it would write its own copy back over them.
bool LockWork(const std::string& prefix, const std::string& earlierRun, bool dryRun, std::string* error) {
    const std::string real = host::disk::RealPath(prefix);
    if (!cli::LockDirectory(real.empty() ? prefix : real, "the machine image", dryRun, error)) return false;
    if (!earlierRun.empty() && !cli::LockDirectory(earlierRun, "the journal", dryRun, error)) return false;
    host::SetHiveWriteGuard([prefix](std::string* why) {
        if (!cli::WineServerRuns(prefix)) return true;
        *why = "a Wine server has started for " + prefix + " and would write its own registry back; stop it (" +
               cli::WineServerStopCommand(prefix) + ")";
        // The guard is asked at every write back; the warning is given once a run.
        static bool said = false;
        if (!said) std::fprintf(stderr, "quarn-uninstall: %s; the registry is not written while it runs\n", why->c_str());
        said = true;
        return false;
    });
    return true;
}

// The hives and INI files the run changed in memory since the pass's last
// phase ended (a run stopped by a cancel or an error); a file that cannot be
// written is a refused change of the run, and said here.
void WriteBackKeptChanges() {
    std::vector<std::string> failures;
    host::WriteBackNow(&failures);
    for (const std::string& failure : failures) std::fprintf(stderr, "quarn-uninstall: %s\n", failure.c_str());
}

// The uninstall, in rounds when the log is too big for the program's lists:
// one journal, one record of what the run did. A round that was cancelled,
// could not read its log or could not keep its journal ends the run; the
// rounds after it are only read, so that their items have their rows.
int RunUninstall(HINSTANCE instance, LPSTR commandText, const cli::LaunchOptions& options) {
    int status = 0;
    bool ended = false;
    cli::StartKeepingFirstRoundsType();
    cli::RunInRounds(commandText, [&](int round, int rounds) {
        if (round > 0) cli::CarryIntoNextRound();
        // The rounds after the first take its type without asking again.
        if (round == 1) SetUninstallTypeAnswer(cli::FirstRoundsType());
        cli::RecordingSetup setup;
        setup.dryRun = options.dryRun;
        setup.scripted = !options.answersFile.empty();
        cli::StartRecording(setup);
        if (ended) {
            PublishInventory(instance, commandText);
            cli::FinishRecording();
            return true;
        }
        host::SetWriteBack(true);
        if (rounds > 1) host::TellPerson(cli::RoundNote(round, rounds));
        // The window class is the first round's.
        status = WinMain(instance, round > 0 ? instance : 0, commandText, SW_SHOWNORMAL);
        WriteBackKeptChanges();
        // What the round let go (its parts of the directory cache, the
        // program's lists) goes back to the system before the next one
        // grows the record of the run in the gaps it left.
        malloc_trim(0);
        cli::FinishRecording();
        const cli::RunEnding ending = cli::Ending();
        ended = ending.personCancelled || ending.logFailed || !cli::JournalHealthy();
        return true;
    });
    host::TellPerson("");
    SetUninstallTypeAnswer(RunTypeAsk);
    cli::StopKeepingFirstRoundsType();
    return status;
}

// Tells the program how "Remove Shared File?" is answered: by whoever is at
// the screen (a silent run's Yes), or without asking, as --shared says.
void SettleSharedAnswer(cli::SharedAnswer shared) {
    SetSharedFileAnswer(shared == cli::SharedAnswer::Remove ? RunSharedRemove
                        : shared == cli::SharedAnswer::Keep ? RunSharedKeep
                                                            : RunSharedAsk);
}

// Says what the run did: the report, or a dry run's changes, and the summary.
// The report's first row, as far as the launcher knows it.
cli::ReportHeader HeaderOf(const cli::LaunchOptions& options, const std::string& prefix) {
    cli::ReportHeader header;
    header.programVersion = QUARN_VERSION;
    header.image = prefix;
    header.host = host::HostModeName(options.hostMode);
    header.dryRun = options.dryRun;
    if (!options.dryRun && !options.noJournal) header.journal = options.journalDir;
    header.shared = options.shared == cli::SharedAnswer::Remove ? "remove"
                    : options.shared == cli::SharedAnswer::Keep ? "keep"
                                                                : "ask";
    header.answers = options.answersFile;
    return header;
}

void WriteRefusal(const OpenReport& report, int status, const std::string& message) {
    cli::ReportClosing closing;
    closing.exitStatus = status;
    closing.refused = message;
    std::string error;
    if (!cli::WriteReportText(*report.target, report.options->reportFile,
                              cli::ReportText(HeaderOf(*report.options, report.prefix), closing), &error))
        std::fprintf(stderr, "quarn-uninstall: %s\n", error.c_str());
}

// The exit status of a run, from what the person layer and the run's events say.
int ExitStatusOf(const cli::LaunchOptions& options, int status) {
    if (host::AnswerFaults() > 0) return kExitAnswerFault;
    if (host::DeclinedDecisions() > 0) return kExitDeclined;
    if (options.list) return status;
    const cli::RunEnding ending = cli::Ending();
    if (ending.logFailed) return kExitListFailed;
    if (ending.personCancelled) return kExitCancelled;
    if (ending.anyFailed) return kExitNotAllUndone;
    return status;
}

int Conclude(const cli::LaunchOptions& options, const std::string& prefix, const cli::ReportTarget& report,
             int exitStatus) {
    for (const std::string& note : cli::LeftOutDriveNotes()) std::fprintf(stderr, "quarn-uninstall: %s\n", note.c_str());
    std::string summary = cli::SummaryLine();
    if (cli::Ending().personCancelled) summary = cli::CancelledSummary(summary, cli::AnyChangeMade());
    if (!options.reportFile.empty()) {
        std::string error;
        cli::ReportClosing closing;
        closing.exitStatus = exitStatus;
        closing.cancelled = cli::Ending().personCancelled;
        if (host::InterruptsTakenAsCancel() > 0) closing.signal = "SIGINT";
        const auto rows = [&](const cli::ReportPut& put) { cli::PutReport(HeaderOf(options, prefix), closing, put); };
        if (!cli::WriteReportPieces(report, options.reportFile, rows, &error))
            return Fail(kExitUsage, error);
        summary += " \u2014 report: " + (report.standardOutput ? std::string("standard output") : options.reportFile);
    } else if (options.dryRun) {
        cli::PrintChanges(stdout);
        std::fflush(stdout);
    }
    if (!options.dryRun && !options.noJournal && !options.journalDir.empty())
        summary += " \u2014 " + cli::JournalHoldingText(options.journalDir);
    if (!options.quiet) std::fprintf(stderr, "%s\n", summary.c_str());
    // Everything the record had to say is said: what follows (the leftovers'
    // count) has the memory it took.
    cli::ReleaseRecording();
    return 0;
}

// --leftovers last: the newest journal of an uninstall of the image.
std::string NewestUninstallJournal(const std::string& prefix) {
    std::string newest;
    for (const cli::JournalSummary& run : cli::ListJournals(cli::DefaultJournalRoot(), prefix))
        if (!cli::leftovers::IsCleanUpJournal(run.directory)) newest = run.directory;
    return newest;
}

// --leftovers: what the journal's uninstall left behind, offered, removed as
// chosen into a journal of its own; listed when nobody can be asked.
int CleanUpLeftovers(cli::LaunchOptions& options, const std::string& prefix, const cli::ReportTarget& report) {
    cli::leftovers::CleanUp cleanUp;
    cleanUp.report = report;
    cleanUp.uninstallJournal = options.leftoversDir;
    cleanUp.dryRun = options.dryRun;
    cleanUp.reportFile = options.reportFile;
    cli::UiMode ui = options.ui;
    if (ui == cli::UiMode::Default && options.answersFile.empty())
        ui = cli::DefaultUi(cli::CurrentSurroundings(false, host::DesktopWindowAvailable()));
    // -y takes the preselected leftovers; --assume-no, or nobody to ask, lists them.
    cleanUp.takePreselected = options.assumeYes;
    cleanUp.quiet = options.quiet;
    cleanUp.listOnly = !options.assumeYes && (options.assumeNo || (ui == cli::UiMode::None && options.answersFile.empty()));
    if (!cleanUp.listOnly && !options.dryRun && !options.noJournal) {
        cleanUp.journal = !options.journalDir.empty() ? options.journalDir
                                                      : cli::NewJournalDirectory(cli::DefaultJournalRoot());
        if (cli::InsideImage(cleanUp.journal, prefix, *host::CurrentMachine()))
            return Fail(kExitUsage, "the journal " + cleanUp.journal +
                                        " lies inside the machine image, where the run could remove it; "
                                        "keep it elsewhere (--journal DIR)");
    }
    const int status = cli::leftovers::RunCleanUp(*host::CurrentMachine(), cleanUp);
    host::SetPerson(nullptr);
    if (host::AnswerFaults() > 0) return kExitAnswerFault;
    return status;
}

// After an interactive uninstall: how many leftovers it left, and how to
// see them.
void MentionLeftovers(const std::string& journal) {
    std::vector<cli::leftovers::Leftover> leftovers;
    std::string error;
    if (host::CurrentMachine() == nullptr ||
        !cli::leftovers::LeftoversOf(*host::CurrentMachine(), journal, &leftovers, &error) || leftovers.empty())
        return;
    std::fprintf(stderr, "%zu %s left behind: quarn-uninstall --leftovers %s shows %s\n", leftovers.size(),
                 leftovers.size() == 1 ? "thing was" : "things were", journal.c_str(),
                 leftovers.size() == 1 ? "it" : "them");
}

// A silent run's switches stand before the log's path: "/S", "/A/S".
bool IsSilent(const std::string& commandLine) {
    const std::string first = commandLine.substr(0, commandLine.find(' '));
    if (first.empty() || first[0] != '/') return false;
    return first.find("/S") != std::string::npos || first.find("/s") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    cli::GuardTerminalStreams();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    cli::LaunchOptions options;
    std::string error;
    if (!cli::ParseLaunchOptions(arguments, &options, &error))
        return Fail(kExitUsage, error);
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "quarn-uninstall: %s\n", warning.c_str());
    failuresOnTheDesktop =
        options.ui == cli::UiMode::Window ||
        (options.ui == cli::UiMode::Default && options.answersFile.empty() &&
         cli::DefaultUi(cli::CurrentSurroundings(options.list, host::DesktopWindowAvailable())) == cli::UiMode::Window);
    if (options.help) {
        std::fputs(cli::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quarn-uninstall %s\n", QUARN_VERSION);
        return 0;
    }

    if (!options.forgetDir.empty() || options.forgetOlderThanDays >= 0) return ForgetJournals(options);
    if (!TakeNewestJournal(&options, &error)) return Fail(kExitUsage, error);
    if (options.leftoversDir == "last") {
        options.leftoversDir = NewestUninstallJournal(cli::ChoosePrefix(options));
        if (options.leftoversDir.empty())
            return Fail(kExitUsage, "no journal of an uninstall of " + cli::ChoosePrefix(options));
    }
    if (!options.resumeDir.empty() && cli::leftovers::IsCleanUpJournal(options.resumeDir))
        return Fail(kExitUsage, "the journal " + options.resumeDir +
                                    " is that of a clean-up of leftovers, which is not resumed; run --leftovers again");
    // --undo and --resume act on the image, the host and the choices of their run.
    cli::EarlierRun earlier;
    const std::string earlierRun = !options.undoDir.empty() ? options.undoDir : options.resumeDir;
    if (!earlierRun.empty()) {
        if (!cli::ReadEarlierRun(earlierRun, &earlier, &error) || !cli::TakeEarlierRun(earlier, &options, &error))
            return Fail(kExitUsage, error);
    }
    if (!options.resumeDir.empty()) options.windowsWords = SplitWords(earlier.commandLine);
    // --leftovers looks at the uninstall's image, with its host and drives.
    if (!options.leftoversDir.empty() && earlierRun.empty()) {
        cli::EarlierRun uninstall;
        if (!cli::ReadEarlierRun(options.leftoversDir, &uninstall, &error)) return Fail(kExitUsage, error);
        if (options.prefix.empty()) options.prefix = uninstall.prefix;
        host::ParseHostMode(uninstall.hostMode, &options.hostMode);
        if (options.allowedDrives.empty()) options.allowedDrives = uninstall.decisions.allowedDrives;
    }

    // Without --prefix, a log given by its Linux path names its own image.
    std::string holding = options.prefix.empty() ? cli::PrefixHoldingLog(options.windowsWords) : "";
    std::string prefix = holding.empty() ? cli::ChoosePrefix(options) : holding;
    if (options.history) return ListHistory(options);
    auto machine = host::Machine::Open(prefix, options.hostMode, &error, options.allowedDrives);
    if (!machine) {
        if (error.find(", outside the machine image") != std::string::npos)
            error += "; name that directory with --allow-drive DIR to use it as a drive";
        return Fail(kExitUsage, error);
    }
    for (const std::string& refused : machine->RefusedDrives())
        std::fprintf(stderr, "quarn-uninstall: %s\n", refused.c_str());
    if (!options.list && !options.find && !LockWork(prefix, earlierRun, options.dryRun, &error))
        return Fail(kExitUsage, error);
    // A hive read halfway into the run would leave its keys silently undone.
    // Listing changes nothing; an uninstall would be undone by the server.
    if (!options.list && !options.find && !options.dryRun && cli::WineServerRuns(prefix))
        return Fail(kExitUsage, "a Wine server is running for " + prefix +
                                    "; it would write its own registry back over the changes. "
                                    "Stop it first (" + cli::WineServerStopCommand(prefix) + ") and run again.");
    if (!machine->registry().LoadAll(&error)) return Fail(kExitUsage, "the machine image's registry: " + error);
    // A path that cannot take the report stops the run before it changes anything.
    cli::ReportTarget report;
    if (!options.list && !options.find && !options.reportFile.empty() &&
        !cli::OpenReportTarget(options.reportFile, prefix, *machine, &report, &error))
        return Fail(kExitUsage, error);
    if (report.fd >= 0 || report.standardOutput) openReport = OpenReport{&report, &options, prefix};
    if (!options.undoDir.empty()) {
        openReport = OpenReport();  // an undo writes a report of its own
        return TakeBack(options.undoDir, *machine, options, report);
    }
    std::vector<std::string> words = options.windowsWords;
    if (!cli::ConvertLogPath(*machine, &words, &error)) return Fail(kExitUsage, error);
    std::string commandLine = cli::JoinWords(words);
    host::SetCurrentMachine(std::move(machine));

    host::ResetPlatform();
    // A run stopped by a signal says how to go on (the note is set once the
    // uninstall starts); a full-screen terminal's handlers say it as well.
    host::SayInterruptNoteOnStopSignals();
    // The trace goes to its stream and its listeners; nothing reads it back.
    host::KeepTraceLines(false);
    // The pacing of the progress steps is for a person watching.
    if (options.noWait) host::UseClock(host::ClockKind::Unpaced);
    if (options.screenWidth > 0) host::TheFramebuffer().Resize(options.screenWidth, options.screenHeight);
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
    if (!options.leftoversDir.empty()) {
        openReport = OpenReport();  // the clean-up writes a report of its own
        return CleanUpLeftovers(options, prefix, report);
    }
    HINSTANCE instance = host::LoadProgram(PROGRAM_MODULE_NAME, ProgramModuleResources());
    if (options.find) return ListLogs(instance, options.json);
    cli::AddRunEventListener(TakeLogRead, nullptr);

    std::vector<char> commandText(commandLine.begin(), commandLine.end());
    commandText.push_back('\0');
    int status;
    if (options.list) {
        status = PrintInventory(instance, commandText.data(), options);
    } else {
        SettleSharedAnswer(options.shared);
        host::SetDryRun(options.dryRun);
        std::string journal;
        if (!options.dryRun && !options.noJournal) {
            journal = !options.journalDir.empty() ? options.journalDir
                                                  : cli::NewJournalDirectory(cli::DefaultJournalRoot());
            if (cli::InsideImage(journal, prefix, *host::CurrentMachine()))
                return Fail(kExitUsage, "the journal " + journal +
                                            " lies inside the machine image, where the run could remove it; "
                                            "keep it elsewhere (--journal DIR)");
            const std::string more = cli::DescribeDecisions(cli::DecisionsOf(options)) +
                                     (options.resumeDir.empty() ? "" : cli::DescribeResumedRun(options.resumeDir));
            if (!cli::StartJournal(journal, prefix, options.hostMode, commandLine, more, &error) ||
                !cli::LockDirectory(journal, "the journal", false, &error))
                return Fail(kExitUsage, error);
        }
        if (!options.resumeDir.empty() && !PutLogBack(options.resumeDir, earlier.log, &error))
            return Fail(kExitUsage, error);
        host::SetInterruptNote(cli::StopNote(journal, options.dryRun));
        status = RunUninstall(instance, commandText.data(), options);
        host::SetInterruptNote("");
        if (!journal.empty()) {
            cli::FinishJournal(cli::Ending().personCancelled);
            // A run that changed nothing needs no journal of its own.
            std::error_code failed;
            if (options.journalDir.empty() && std::filesystem::file_size(journal + "/changes", failed) == 0)
                std::filesystem::remove_all(journal, failed);
            else options.journalDir = journal;
        }
    }
    // Gives the terminal back before anything more is said.
    host::SetPerson(nullptr);
    std::fflush(stdout);
    ExplainLogFailure();
    openReport = OpenReport();
    const int exitStatus = ExitStatusOf(options, status);
    if (!options.list && Conclude(options, prefix, report, exitStatus) != 0) return kExitUsage;
    // A cancelled uninstall kept the rest on purpose: none of it is left behind.
    if (!options.list && !options.quiet && !options.dryRun && !options.noJournal && !options.journalDir.empty() &&
        !IsSilent(commandLine) && exitStatus != kExitCancelled)
        MentionLeftovers(options.journalDir);
    return exitStatus;
}
