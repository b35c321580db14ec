// What one run of the uninstaller did: every change the platform made (or,
// in a dry run, would have made), each attributed to the inventory item the
// removal pass was handling, the questions answered on the way, and from
// these the report, the summary line and the launcher's exit status.
#ifndef QUARN_CLI_RUN_RECORD_H
#define QUARN_CLI_RUN_RECORD_H

#include <cstdio>
#include <string>
#include <vector>

#include "host/machine/changes.h"
#include "win16.h"

namespace cli {

struct RecordedChange {
    host::Change change;
    int error = 0;
};

struct ItemOutcome {
    std::string phase;   // "private-file", ..., "icon"; "log" for the log itself
    std::string item;    // as --list shows it
    std::string result;  // done, would, kept, failed, skipped
    std::string reason;
    std::vector<RecordedChange> changes;
};

// How the run ended, for the exit status.
struct RunEnding {
    bool logFailed = false;        // the log could not be opened or is invalid
    bool personCancelled = false;  // the type, selection, file or progress dialog
    bool anyFailed = false;        // an item could not be undone
};

// Starts recording: observes the change record and the trace. The program's
// strings (the log errors, the shared-file caption) come from `instance`.
// `sharedKept`: --shared keep, which a silent run follows without a question.
void StartRecording(HINSTANCE instance, bool dryRun, bool sharedKept);
// Stops recording and settles each item's outcome.
void FinishRecording();

const std::vector<ItemOutcome>& Outcomes();
RunEnding Ending();

// The report as JSON Lines: one object per item, then the totals.
std::string ReportText();
// "removed 3 files, ...; kept 1 (shared)" (or "would remove ..." in a dry run).
std::string SummaryLine();
// A dry run's changes, one a line, grouped by phase.
void PrintChanges(std::FILE* out);

}  // namespace cli

#endif
