// Removing the chosen leftovers through the platform, so that every change
// passes the change record (and so the journal, the dry run and the report).
#ifndef QUARN_CLI_LEFTOVERS_REMOVE_H
#define QUARN_CLI_LEFTOVERS_REMOVE_H

#include <string>

#include "cli/leftovers/leftover.h"
#include "host/machine/machine.h"

namespace cli::leftovers {

enum class Outcome { Done, Kept, Failed };

// Removes one leftover as it stands now: a directory, a group, a section or
// a key offered as left empty is removed only while it is still empty.
// `why` says why it was kept or failed.
Outcome RemoveLeftover(host::Machine& machine, const Leftover& leftover, std::string* why);

}  // namespace cli::leftovers

#endif
