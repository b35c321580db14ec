// Where undo puts a recorded file back: the directory that holds it, opened
// from its drive's root without following a link on the way (a directory
// swapped for a link during the undo is not walked through), and held open
// while the record is taken back. Every call of the undo then goes through
// that handle (a path "/proc/self/fd/N/NAME"), so that nothing on the way is
// looked up again between the check and the write.
#ifndef QUARN_CLI_UNDO_PLACE_H
#define QUARN_CLI_UNDO_PLACE_H

#include <string>

#include "host/machine/machine.h"

namespace cli {

class UndoPlace {
public:
    UndoPlace() = default;
    ~UndoPlace();
    UndoPlace(const UndoPlace&) = delete;
    UndoPlace& operator=(const UndoPlace&) = delete;

    // Opens the directory of `hostPath`, which must lie below one of the
    // machine's drives; `makeMissing`: the directories missing on the way are
    // made (beneath the drive's root, never through a link). False with a
    // sentence in `why`.
    bool Open(const std::string& hostPath, const host::Machine& machine, bool makeMissing, std::string* why);

    // The entry's path through the open directory.
    const std::string& path() const { return path_; }
    int handle() const { return handle_; }

private:
    int handle_ = -1;
    std::string path_;
};

}  // namespace cli

#endif
