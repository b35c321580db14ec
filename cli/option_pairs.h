// Options that cannot go together, and options that only go with another.
#ifndef QUARN_CLI_OPTION_PAIRS_H
#define QUARN_CLI_OPTION_PAIRS_H

#include <string>
#include <vector>

namespace cli {

// `given`: the long names of the options on the command line. Empty when
// they can all go together; else one line naming the two that cannot
// ("--list cannot go with --find"), or the option another must go with.
std::string RefusedCombination(const std::vector<std::string>& given);

}  // namespace cli

#endif
