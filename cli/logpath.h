// A log named by its Linux path on the launcher's command line becomes the
// Windows path the program understands.
#ifndef QUARN_CLI_LOGPATH_H
#define QUARN_CLI_LOGPATH_H

#include <string>

#include "host/machine/machine.h"

namespace cli {

// True when the log-path word of the Windows command line reads as a Linux
// path ("/home/u/.wine/drive_c/APP/INSTALL.LOG", "./INSTALL.LOG").
bool LooksLikeLinuxPath(const std::string& word);

// Rewrites the log-path word of `commandLine` when it is a Linux path of a
// file inside the image; false with a message when it lies outside.
bool ConvertLogPath(const host::Machine& machine, std::string* commandLine, std::string* error);

}  // namespace cli

#endif
