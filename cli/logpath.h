// A log named by its Linux path on the launcher's command line becomes the
// Windows path the program understands.
#ifndef QUARN_CLI_LOGPATH_H
#define QUARN_CLI_LOGPATH_H

#include <string>
#include <vector>

#include "host/machine/machine.h"

namespace cli {

// True when a word begins with "/A" or "/S" (any case) followed by "/", a
// drive ("C:") or nothing: the Windows command line's flags, perhaps with
// more of it ("/s/a", "/A/SC:\APP\INSTALL.LOG"), never a Linux path.
bool IsFlagsWord(const std::string& word);

// True when a word reads as a Linux path ("/home/u/.wine/drive_c/APP/INSTALL.LOG",
// "./INSTALL.LOG") rather than as "/S" or a Windows path.
bool LooksLikeLinuxPath(const std::string& word);

// The Wine prefix (a directory with drive_c and system.reg) that a log
// named by its Linux path lies in, nearest first; empty when the command
// line names no such log. A desktop hands the launcher a file that way.
std::string PrefixHoldingLog(const std::vector<std::string>& words);

// Rewrites the log-path argument of the Windows command line's arguments
// (the first word, or the second when the first is only flags) when it is a
// Linux path of a file inside the image. The Windows path is given in its short form, which holds
// no spaces, so that the program's command line still ends the log path at
// the first space. False with a message when the file lies outside the image.
bool ConvertLogPath(const host::Machine& machine, std::vector<std::string>* words, std::string* error);

}  // namespace cli

#endif
