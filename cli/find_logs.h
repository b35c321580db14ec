// Finding the installation logs of a machine image: every file named
// INSTALL.LOG, in any letter case, under the image's drives.
#ifndef QUARN_CLI_FIND_LOGS_H
#define QUARN_CLI_FIND_LOGS_H

#include <string>
#include <vector>

#include "host/machine/machine.h"

namespace cli {

struct FoundLog {
    std::string windowsPath;  // long form: "C:\Program Files\Starling\INSTALL.LOG"
    std::string shortPath;    // the same in 8.3 names, for a command line
};

// Walks each drive without following links or entering another file system
// mounted in it, in path order (letter case ignored); a file reached through
// two drives is listed once. A directory that cannot be searched is said in
// `problems` (naming it and why), and the walk goes on with the others.
std::vector<FoundLog> FindLogFiles(const host::Machine& machine, std::vector<std::string>* problems);

}  // namespace cli

#endif
