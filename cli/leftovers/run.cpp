/*
 * Carries out a clean-up after an uninstall, from the uninstall's journal to the final report and
 * exit status. LeftoversOf reads the log copy in the journal, gathers the other installations of
 * the image and has FindLeftovers work out what remains. RunCleanUp then lists the leftovers or
 * has some chosen, and passes each chosen one to RemoveLeftover. Dry-run mode, the journal and the
 * change observer are set up before the first removal and closed after the last. While the loop
 * runs, ChangeCollector catches the changes of the current leftover, from which its report row is
 * built.
 */
#include "cli/leftovers/run.h"

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/find_logs.h"
#include "cli/journal.h"
#include "cli/json_text.h"
#include "cli/journal_history.h"
#include "cli/leftovers/dialog.h"
#include "cli/leftovers/find.h"
#include "cli/leftovers/remove.h"
#include "host/machine/changes.h"

namespace cli::leftovers {
namespace {

// A file that cannot be opened gives an empty string, which ReadLogRecords turns into records that
// are not valid.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The other installations of the image, by the logs --find lists.
std::vector<Installation> OtherInstallations(host::Machine& machine, const std::string& logPath, bool* complete) {
    std::vector<Installation> others;
    host::Resolved own;
    machine.Resolve(logPath, host::NameMatch::Win32, &own);
    std::vector<std::string> problems;
    const std::vector<FoundLog> logs = FindLogFiles(machine, &problems);
    // An installation in a folder that could not be searched is not seen.
    for (const std::string& problem : problems) std::fprintf(stderr, "quarn-uninstall: %s\n", problem.c_str());
    *complete = problems.empty();
    if (!*complete)
        std::fprintf(stderr, "quarn-uninstall: another installation's log could lie there; no leftover is preselected\n");
    for (const FoundLog& log : logs) {
        host::Resolved where;
        std::string text;
        // A log that cannot be reached or read, or that is not valid, is passed over without a
        // message and does not affect `complete`.
        if (machine.Resolve(log.windowsPath, host::NameMatch::Win32, &where) != host::kOk || !where.exists) continue;
        // Compares host paths, because one log can be written in more than one way as a Windows
        // path. Without this the installation would count as another user of its own files.
        if (own.exists && where.hostPath == own.hostPath) continue;
        if (machine.ReadFile(where, &text) != host::kOk) continue;
        Installation other{log.windowsPath, ReadLogRecords(text)};
        if (other.records.valid) others.push_back(std::move(other));
    }
    return others;
}

// Every change of one leftover, for the report and the dry run's list.
struct ChangeCollector final : host::ChangeObserver {
    std::vector<std::pair<host::Change, int>> changes;
    // Failed changes are collected too, with their code: the report shows them with an error,
    // while the dry run's list leaves them out.
    void After(const host::Change& change, int error) override { changes.emplace_back(change, error); }
};


// Deleting the unnamed value of key K, which held "x", gives the kind's name followed by "K
// [(default)] (was x)". The brackets appear only for value changes, the old state only when there
// is one.
std::string ChangeText(const host::Change& change) {
    std::string line = std::string(host::ChangeKindName(change.kind)) + " " + change.path;
    if (change.kind == host::ChangeKind::SetValue || change.kind == host::ChangeKind::DeleteValue)
        line += " [" + (change.valueName.empty() ? std::string("(default)") : change.valueName) + "]";
    if (!change.oldState.empty()) line += " (was " + change.oldState + ")";
    return line;
}

struct Tally {
    int files = 0, directories = 0, iniEntries = 0, keys = 0, shortcuts = 0, kept = 0, failed = 0;
};

// Called only for leftovers that are done, or would be in a dry run. Kinds share counters, so a
// document counts as a file, a program group as a directory and an emptied section as an INI
// entry.
void Count(Kind kind, Tally* tally) {
    switch (kind) {
    case Kind::File:
    case Kind::Document: ++tally->files; break;
    case Kind::Directory:
    case Kind::Group: ++tally->directories; break;
    case Kind::IniEntry:
    case Kind::IniSection: ++tally->iniEntries; break;
    case Kind::RegistryKey:
    case Kind::Association: ++tally->keys; break;
    case Kind::Shortcut: ++tally->shortcuts; break;
    }
}

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Kinds with a count of 0 are left out: 2 files, 1 key and 1 kept give "removed 2 files, 1
// registry key; kept 1".
std::string SummaryOf(const Tally& tally, bool dryRun) {
    std::string removed;
    auto add = [&](int count, const char* one, const char* many) {
        if (count > 0) removed += (removed.empty() ? "" : ", ") + Counted(count, one, many);
    };
    add(tally.files, "file", "files");
    add(tally.directories, "directory", "directories");
    add(tally.iniEntries, "INI entry", "INI entries");
    add(tally.keys, "registry key", "registry keys");
    add(tally.shortcuts, "shortcut", "shortcuts");
    std::string line = removed.empty() ? std::string(dryRun ? "would remove no leftovers" : "removed no leftovers")
                                       : std::string(dryRun ? "would remove " : "removed ") + removed;
    if (tally.kept > 0) line += "; kept " + std::to_string(tally.kept);
    if (tally.failed > 0) line += "; " + std::to_string(tally.failed) + " could not be removed";
    return line;
}

}  // namespace

bool IsCleanUpJournal(const std::string& directory) {
    std::error_code failed;
    // The overload with an error code does not throw for a missing directory; the answer is then
    // false.
    return std::filesystem::is_regular_file(directory + "/" + kLeftoversOfFile, failed);
}

bool LeftoversOf(host::Machine& machine, const std::string& journal, std::vector<Leftover>* leftovers,
                 std::string* error) {
    JournalSummary run;
    if (!ReadJournalSummary(journal, &run)) {
        *error = "no journal of a run in " + journal;
        return false;
    }
    // A clean-up's journal has a readable summary too, so it must be told apart here, before its
    // log is looked for.
    if (IsCleanUpJournal(journal)) {
        *error = "the journal " + journal + " is that of a clean-up of leftovers; name the uninstall's journal";
        return false;
    }
    Installation installation{run.log, ReadLogRecords(ReadText(JournalLogCopy(journal)))};
    if (run.log.empty() || !installation.records.valid) {
        *error = "the journal " + journal + " holds no copy of the log";
        return false;
    }
    bool complete = true;
    // `complete` turns false when some folder could not be searched, and FindLeftovers needs to
    // know that, because a file may then belong to an installation nobody saw.
    const std::vector<Installation> others = OtherInstallations(machine, run.log, &complete);
    *leftovers = FindLeftovers(machine, installation, others, complete);
    return true;
}

int RunCleanUp(host::Machine& machine, const CleanUp& cleanUp) {
    std::vector<Leftover> leftovers;
    std::string error;
    if (!LeftoversOf(machine, cleanUp.uninstallJournal, &leftovers, &error)) {
        std::fprintf(stderr, "quarn-uninstall: %s\n", error.c_str());
        return 2;
    }
    if (cleanUp.listOnly) {
        // One leftover per line on standard output, kind and place parted by a tab. Messages go to
        // standard error and so stay out of the list.
        for (const Leftover& leftover : leftovers) std::printf("%s\t%s\n", KindName(leftover.kind), leftover.where.c_str());
        std::fflush(stdout);
        return 0;
    }
    if (leftovers.empty()) {
        std::fprintf(stderr, "the run of %s left nothing behind\n", cleanUp.uninstallJournal.c_str());
        return 0;
    }
    // Runs parallel to `leftovers`: the removal loop reads chosen[i] for each index, so both ways
    // of choosing must give one element per leftover.
    std::vector<bool> chosen;
    if (cleanUp.takePreselected) {
        for (const Leftover& leftover : leftovers) chosen.push_back(leftover.preselected);
    } else if (!ChooseLeftovers(leftovers, &chosen)) {
        // Said as a cancelled uninstall says it.
        if (!cleanUp.quiet) std::fprintf(stderr, "cancelled; nothing removed\n");
        return 5;
    }

    JournalSummary run;
    // Read again because LeftoversOf keeps its summary to itself. The result is not tested, as the
    // same journal was read successfully above.
    ReadJournalSummary(cleanUp.uninstallJournal, &run);
    // Must be set before the first removal, since RemoveLeftover is called in a dry run as well
    // and does not ask about the mode itself.
    host::SetDryRun(cleanUp.dryRun);
    if (!cleanUp.journal.empty()) {
        if (!StartJournal(cleanUp.journal, machine.prefix(), machine.hostMode(), "", "", &error)) {
            std::fprintf(stderr, "quarn-uninstall: %s\n", error.c_str());
            return 2;
        }
        DescribeJournalRun("log", run.log);
        DescribeJournalRun("title", "leftovers of " + run.title);
        // Writes the mark that IsCleanUpJournal looks for, so that this journal is refused when it
        // is later named as an uninstall's.
        std::ofstream(cleanUp.journal + "/" + kLeftoversOfFile) << cleanUp.uninstallJournal << "\n";
    }
    ChangeCollector collector;
    host::SetChangeObserver(host::ObserverSlot::Report, &collector);
    Tally tally;
    std::string report, changesList;
    for (size_t i = 0; i < leftovers.size(); ++i) {
        const Leftover& leftover = leftovers[i];
        std::string result = "skipped", why = "not selected";
        // Emptied for each leftover, so that a row holds only the changes made for its own item.
        collector.changes.clear();
        if (chosen[i]) {
            const Outcome outcome = RemoveLeftover(machine, leftover, &why);
            if (outcome == Outcome::Done) {
                result = cleanUp.dryRun ? "would" : "done";
                // Removes the initial "not selected", which would otherwise stand as the reason in
                // the row of a removed item.
                why.clear();
                Count(leftover.kind, &tally);
            } else if (outcome == Outcome::Kept) {
                result = "kept";
                ++tally.kept;
            } else {
                result = "failed";
                ++tally.failed;
                std::fprintf(stderr, "quarn-uninstall: %s: %s\n", leftover.where.c_str(), why.c_str());
            }
        }
        std::string changes;
        for (const auto& [change, code] : collector.changes) {
            changes += (changes.empty() ? "" : ", ") + std::string("{\"change\": ") + JsonString(host::ChangeKindName(change.kind)) +
                       ", \"path\": " + JsonString(change.path) +
                       (change.valueName.empty() ? "" : ", \"value\": " + JsonString(change.valueName)) +
                       (code != 0 ? ", \"error\": " + std::to_string(code) : "") + "}";
            // Gathers the successful changes of all leftovers, for the list a dry run prints when
            // no report is asked for.
            if (code == 0) changesList += "  " + ChangeText(change) + "\n";
        }
        report += "{\"phase\": \"leftover\", \"kind\": " + JsonString(KindName(leftover.kind)) + ", \"item\": " +
                  JsonString(leftover.where) + ", \"result\": " + JsonString(result) +
                  (why.empty() ? "" : ", \"reason\": " + JsonString(why)) + ", \"changes\": [" + changes + "]}\n";
    }
    // The collector is a local object, so it has to be taken out of its slot before this function
    // returns.
    host::SetChangeObserver(host::ObserverSlot::Report, nullptr);
    if (!cleanUp.journal.empty()) FinishJournal();
    host::SetDryRun(false);

    std::string summary = SummaryOf(tally, cleanUp.dryRun);
    // Only failures change the status: a run in which items were merely kept still ends with 0.
    const int status = tally.failed > 0 ? 6 : 0;
    if (!cleanUp.reportFile.empty()) {
        // The rows an uninstall's report begins and ends with, for a clean-up.
        report = "{\"run\": {\"report-version\": 2, \"program-version\": " + JsonString(QUARN_VERSION) +
                 ", \"image\": " + JsonString(machine.prefix()) + ", \"kind\": \"leftovers\", \"leftovers-of\": " +
                 JsonString(cleanUp.uninstallJournal) + ", \"log\": " + JsonString(run.log) + ", \"title\": " + JsonString(run.title) +
                 ", \"host\": " + JsonString(host::HostModeName(machine.hostMode())) +
                 ", \"dry-run\": " + (cleanUp.dryRun ? "true" : "false") +
                 ", \"journal\": " + (cleanUp.journal.empty() ? std::string("null") : JsonString(cleanUp.journal)) + "}}\n" +
                 report;
        report += "{\"totals\": {\"files\": " + std::to_string(tally.files) +
                  ", \"directories\": " + std::to_string(tally.directories) +
                  ", \"ini-entries\": " + std::to_string(tally.iniEntries) +
                  ", \"registry-keys\": " + std::to_string(tally.keys) +
                  ", \"shortcuts\": " + std::to_string(tally.shortcuts) + ", \"kept\": " + std::to_string(tally.kept) +
                  ", \"failed\": " + std::to_string(tally.failed) + "}}\n";
        report += "{\"end\": {\"exit-status\": " + std::to_string(status) + "}}\n";
        if (!WriteReportText(cleanUp.report, cleanUp.reportFile, report, &error)) {
            std::fprintf(stderr, "quarn-uninstall: %s\n", error.c_str());
            return 2;
        }
        summary += " \u2014 report: " + (cleanUp.report.standardOutput ? std::string("standard output") : cleanUp.reportFile);
    } else if (cleanUp.dryRun) {
        // Printed only without a report, whose rows already carry the same changes.
        std::fputs(changesList.c_str(), stdout);
        std::fflush(stdout);
    }
    if (!cleanUp.journal.empty()) summary += " \u2014 " + JournalHoldingText(cleanUp.journal);
    // Quiet silences this summary and the cancel message, not the errors.
    if (!cleanUp.quiet) std::fprintf(stderr, "%s\n", summary.c_str());
    return status;
}

}  // namespace cli::leftovers
