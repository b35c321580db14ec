// The journal of a run: before each change reaches the image, what is needed
// to take it back is written and flushed to the disk, in a directory of its
// own; a copy of the log is kept there too. Undo reads it back, newest change
// first, and leaves the image as it was; it holds for a run that was killed
// at any moment, since each change's record is on the disk before the change.
#ifndef QUARN_CLI_JOURNAL_H
#define QUARN_CLI_JOURNAL_H

#include <cstdio>
#include <string>
#include <vector>

#include "host/machine/machine.h"

namespace cli {

// Where journals are kept by default: $XDG_STATE_HOME/quarn-uninstall, else
// ~/.local/state/quarn-uninstall.
std::string DefaultJournalRoot();
// A new directory name below `root` for a run starting now.
std::string NewJournalDirectory(const std::string& root);

// Starts journalling into `directory` (made when missing; it must be empty
// or new). `prefix`, `commandLine`, the mode and the lines `more` go into its
// description, written whole before the run can change anything, so that a
// run killed at any moment leaves a journal that says all it was told.
bool StartJournal(const std::string& directory, const std::string& prefix, host::HostMode mode,
                  const std::string& commandLine, const std::string& more, std::string* error);
// Adds `key`=`value` to the description of the journal being written.
bool DescribeJournalRun(const std::string& key, const std::string& value);
// Marks the run finished (a run killed before this reads as interrupted) and
// stops journalling; `cancelled`: the person's Cancel ended it, and the
// description says so.
void FinishJournal(bool cancelled = false);
// False once a record could not be written; the run is then stopped from
// changing anything more.
bool JournalHealthy();

struct JournalSummary {
    std::string directory;
    std::string prefix;
    std::string started;      // "2026-12-23 18:56:45"
    std::string log;          // the log's Windows path
    std::string title;
    std::string commandLine;
    std::string hostMode;
    std::string resumes;      // a resumed run: the journal of the run it finishes
    bool finished = false;
    bool cancelled = false;   // finished by the person's Cancel
    bool undone = false;
};
bool ReadJournalSummary(const std::string& directory, JournalSummary* summary);

// Takes the run back on `machine`, newest change first. Each change that
// cannot be taken back (the image changed since) is said on `out` and
// skipped, never overwritten. Returns the number skipped; -1 when the
// journal cannot be read (with a message in `error`).
// What became of one change in an undo: result "done", "would" (a dry run),
// "already" (taken back by an earlier undo, or never made) or "skipped".
struct UndoOutcome {
    std::string change;  // "delete-file", ...
    std::string where;   // the Windows path or key, and the value's name
    std::string result;
    std::string reason;
};
struct UndoSettings {
    bool dryRun = false;                     // say what would be done, change nothing
    std::vector<UndoOutcome>* outcomes = nullptr;  // each change's outcome, newest first
};
// An undo that takes every change back marks the journal undone; one that
// skips some (or is cut short) keeps, in the journal, which changes it took
// back, so that it can be tried again and goes on where it stopped.
int UndoJournal(const std::string& directory, host::Machine& machine, std::FILE* out, std::string* error,
                const UndoSettings& settings = UndoSettings());
// Takes back only the run's changes to the shared-file counts, so that a run
// that finishes it releases each count once, and puts back a last count's
// file the run took away while its count stayed on the disk, so that the
// finishing run meets the two together. The journal stays not undone.
int UndoSharedCounts(const std::string& directory, host::Machine& machine, std::FILE* out, std::string* error);

// The journals below `root` of the image at `prefix` (of every image when it
// is empty), oldest first.
std::vector<JournalSummary> ListJournals(const std::string& root, const std::string& prefix);

// The host path of the journal's copy of the log.
std::string JournalLogCopy(const std::string& directory);

}  // namespace cli

#endif
