// Where the report goes: a regular file outside the machine image, or
// standard output ("-"). It is opened before the run changes anything, so
// that a path that cannot take the report stops the run in time, and
// without waiting, so that a FIFO there cannot hold the run up.
#ifndef QUARN_CLI_REPORT_TARGET_H
#define QUARN_CLI_REPORT_TARGET_H

#include <functional>
#include <string>

#include "host/machine/machine.h"

namespace cli {

// True when `path` (which need not exist yet) lies in the prefix or on one
// of the image's drives, where the run could remove or overwrite it.
bool InsideImage(const std::string& path, const std::string& prefix, const host::Machine& machine);

struct ReportTarget {
    int fd = -1;          // -1: no report
    bool standardOutput = false;
};

// Opens `path` for the report; false with a message in `error` for a path in
// the image, anything but a regular file, or a file that cannot be written.
// Nothing in the file changes until WriteReportText.
bool OpenReportTarget(const std::string& path, const std::string& prefix, const host::Machine& machine,
                      ReportTarget* target, std::string* error);
// Replaces the file's content with `text` (or writes it to standard output).
bool WriteReportText(const ReportTarget& target, const std::string& path, const std::string& text,
                     std::string* error);
// The same with the text made piece by piece: `produce` hands each piece to
// the `put` it is given, and the pieces are written out as they come, so
// that a long report is never whole in memory.
using ReportPut = std::function<void(const std::string& piece)>;
bool WriteReportPieces(const ReportTarget& target, const std::string& path,
                       const std::function<void(const ReportPut& put)>& produce, std::string* error);

}  // namespace cli

#endif
