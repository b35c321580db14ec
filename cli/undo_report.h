// What an undo says: the summary line, a dry run's list of what it would
// take back, and the report (--report) of every change's outcome.
#ifndef QUARN_CLI_UNDO_REPORT_H
#define QUARN_CLI_UNDO_REPORT_H

#include <cstdio>
#include <string>
#include <vector>

#include "cli/journal.h"

namespace cli {

// "12 changes taken back, 2 already; 1 not" ("would be taken back" in a dry run).
std::string UndoSummary(const std::vector<UndoOutcome>& outcomes, bool dryRun);
// One a line: "  delete-file C:\APP\A.EXE: put back", the skipped ones with why.
void PrintUndoOutcomes(const std::vector<UndoOutcome>& outcomes, std::FILE* out);
// JSON Lines: one object per change, newest first, then the totals.
std::string UndoReportText(const std::vector<UndoOutcome>& outcomes);

}  // namespace cli

#endif
