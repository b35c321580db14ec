// When the program could not open or read its log, the launcher says on
// standard error what was tried: the log's Windows path, where that is on
// the Linux disk, and what stands there.
#ifndef QUARN_CLI_LOGPROBLEM_H
#define QUARN_CLI_LOGPROBLEM_H

#include <string>
#include <vector>

#include "host/machine/machine.h"

namespace cli {

enum class LogProblem { None, CannotOpen, Invalid };

// The lines to say for the log the program tried (its Windows path), each
// without the line end: what the path is on the Linux disk and whether it
// exists; for an invalid log whose lines end in LF only, a hint about that.
std::vector<std::string> ExplainLogProblem(const host::Machine& machine, const std::string& windowsPath,
                                           LogProblem problem);

}  // namespace cli

#endif
