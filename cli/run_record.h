// What one run of the uninstaller did, added up from the program's run events
// (app/run_events.h: each item, what became of it and why, the questions
// answered) and the platform's change record (every change made or, in a dry
// run, that would have been made, each the item's that was begun): from them
// the report, the summary line and the launcher's exit status.
#ifndef QUARN_CLI_RUN_RECORD_H
#define QUARN_CLI_RUN_RECORD_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/run_events.h"

namespace cli {

// How the run ended, for the exit status.
struct RunEnding {
    bool logFailed = false;        // the log could not be opened or is invalid
    bool personCancelled = false;  // the type, selection, file or progress dialog
    bool anyFailed = false;        // an item could not be undone
    std::string logPath;           // the log the program read, or tried to
};

// What the launcher itself set up for the run, which the program cannot
// know: whom it put at the screen to answer a message box.
struct RecordingSetup {
    bool dryRun = false;
    bool scripted = false;  // --answers
};

// Starts recording: listens to the program's run events and observes the
// change record.
void StartRecording(const RecordingSetup& setup);
// Stops recording and settles each item's outcome.
void FinishRecording();

// Between two rounds of one run (cli/rounds.h): what the round just
// finished did is kept, and the next round's outcomes join it when that
// round's recording finishes, as one run's. An item a later round meets
// again takes the later outcome, unless the later round did nothing to it
// and the earlier did (the log, deleted by the first round), or the later
// round's pass never came to it.
void CarryIntoNextRound();

RunEnding Ending();
// Lets go of the items and their changes once the report and the summary
// are made: after it they know of no item.
void ReleaseRecording();
// True when the run made (or, in a dry run, would have made) any change.
bool AnyChangeMade();

// The report as JSON Lines: one object per item, then the totals.
// What the launcher says of the run in the report's first row; the log, its
// title and the uninstall type come from the program's events.
struct ReportHeader {
    std::string programVersion;
    std::string image;    // the prefix
    std::string host;     // win31, winnt, win95
    bool dryRun = false;
    std::string journal;  // "" when none is kept
    std::string shared;   // ask, remove, keep
    std::string answers;  // the --answers file; "" for none
};

// How the run ended, in the report's last row.
struct ReportClosing {
    int exitStatus = 0;
    bool cancelled = false;
    std::string signal;   // "SIGINT" when a Ctrl+C stopped it
    std::string refused;  // why the run was refused before the program ran
};

// JSON Lines: the run, one object per item, the totals, the ending.
std::string ReportText(const ReportHeader& header, const ReportClosing& closing);
// The same, given to `put` a row at a time (for WriteReportPieces): the
// report of a big run is never whole in memory.
void PutReport(const ReportHeader& header, const ReportClosing& closing,
               const std::function<void(const std::string& piece)>& put);
// One sentence per dosdevices drive the image left out that items of the
// run are on: how many, and why the drive is not used.
std::vector<std::string> LeftOutDriveNotes();
// "removed 3 files, ...; kept 1 (shared)" (or "would remove ..." in a dry run).
std::string SummaryLine();
// A dry run's changes, one a line, grouped by phase.
void PrintChanges(std::FILE* out);

}  // namespace cli

#endif
