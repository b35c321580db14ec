// A log shown to the program in place of the one on the disk: _lopen of its
// Windows path reads the given text, whether or not a file stands there. The
// launcher finishes a log too big for the program's lists in rounds, each
// round showing the program, at the log's own path, the records not yet
// handled. Nothing else reads it: the journal and the disk see the real file.
#ifndef QUARN_HOST_KERNEL_SHOWN_LOG_H
#define QUARN_HOST_KERNEL_SHOWN_LOG_H

#include <string>

namespace host {

void ShowLog(const std::string& windowsPath, std::string text);
void StopShowingLog();
// The text shown for `path` (compared without regard to ASCII case), or null.
const std::string* ShownLogText(const char* path);

}  // namespace host

#endif
