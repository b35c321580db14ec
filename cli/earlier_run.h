// Undo and resume act as the run they go back to: on its image, with its
// host mode, its answer to the shared-file question and the drives it was
// allowed. Those choices are kept in the run's journal; an option given with
// --undo or --resume either agrees with them, or does something there, or is
// refused.
#ifndef QUARN_CLI_EARLIER_RUN_H
#define QUARN_CLI_EARLIER_RUN_H

#include <string>
#include <vector>

#include "cli/options.h"

namespace cli {

// The choices that decide what a run does, beside its command line.
struct RunDecisions {
    std::string shared = "ask";
    std::vector<std::string> allowedDrives;  // absolute
};

RunDecisions DecisionsOf(const LaunchOptions& options);
// Their lines of a journal's description, written with the rest of it.
std::string DescribeDecisions(const RunDecisions& decisions);

// What the journal in `directory` says of its run.
struct EarlierRun {
    std::string prefix;
    std::string hostMode;
    std::string commandLine;
    std::string log;
    RunDecisions decisions;
};
bool ReadEarlierRun(const std::string& directory, EarlierRun* run, std::string* error);

// Sets `options` as the earlier run had them (for --undo or --resume, as
// `options` asks). False with a sentence in `error` for an option that does
// nothing there or disagrees with the run, and for a --prefix that is not
// the run's image.
bool TakeEarlierRun(const EarlierRun& run, LaunchOptions* options, std::string* error);

}  // namespace cli

#endif
