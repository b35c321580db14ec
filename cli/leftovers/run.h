// --leftovers JOURNAL: what the uninstall run of that journal left behind,
// offered for removal, removed as chosen through the change record, into a
// journal of its own, so that --undo takes the clean-up back.
#ifndef QUARN_CLI_LEFTOVERS_RUN_H
#define QUARN_CLI_LEFTOVERS_RUN_H

#include <cstdio>
#include <string>
#include <vector>

#include "cli/leftovers/leftover.h"
#include "cli/report_target.h"
#include "host/machine/machine.h"

namespace cli::leftovers {

struct CleanUp {
    std::string uninstallJournal;  // the journal of the uninstall run
    bool listOnly = false;         // nobody to ask: print them, remove nothing
    bool takePreselected = false;  // -y: remove the preselected ones without asking
    bool dryRun = false;
    bool quiet = false;            // no summary line
    std::string journal;           // empty: keep none
    std::string reportFile;        // empty: none
    ReportTarget report;           // opened before anything changes
};

// The file that marks a journal as a clean-up's, naming the uninstall's.
constexpr char kLeftoversOfFile[] = "leftovers-of";
bool IsCleanUpJournal(const std::string& directory);

// The leftovers of the uninstall run of `journal` on `machine` (its copy of
// the log against the image as it is now). False, with a message in
// `error`, when the journal holds no log.
bool LeftoversOf(host::Machine& machine, const std::string& journal, std::vector<Leftover>* leftovers,
                 std::string* error);

// The whole clean-up: 0, or an exit status with a message on standard
// error (2 a bad journal, 5 cancelled, 6 something could not be removed).
int RunCleanUp(host::Machine& machine, const CleanUp& cleanUp);

}  // namespace cli::leftovers

#endif
