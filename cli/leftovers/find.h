// Finding what an uninstall left behind, from the log of the installation
// and the image as it is now. Nothing that belongs to anything else is
// offered: what another installation's log names, files outside the
// installation's directories, keys of other products, associations and
// shortcuts that lead elsewhere.
#ifndef QUARN_CLI_LEFTOVERS_FIND_H
#define QUARN_CLI_LEFTOVERS_FIND_H

#include <string>
#include <vector>

#include "cli/leftovers/leftover.h"
#include "cli/leftovers/log_records.h"
#include "host/machine/machine.h"

namespace cli::leftovers {

struct Installation {
    std::string logPath;  // the log's Windows path
    LogRecords records;
};

// The leftovers of `installation`, in the order they are removed: each
// directory's contents before the directory, a key after the keys below
// it. `others` are the image's other installations; when `othersComplete`
// is false (a folder could not be searched for their logs), an installation
// that is not seen could own any of them, and none is preselected.
std::vector<Leftover> FindLeftovers(host::Machine& machine, const Installation& installation,
                                    const std::vector<Installation>& others, bool othersComplete = true);

}  // namespace cli::leftovers

#endif
