// DOS attributes of the image's entries. Read-only is the absence of every
// write bit; hidden, system and archive live in user.DOSATTRIB as "0x%x"
// text, which Wine reads (it masks out what it does not keep). Wine 8.0
// itself stores only hidden and system there, and reports every file as
// archived and every dot name as hidden whatever the attribute says; here a
// stored attribute is believed, so that clearing the attributes of a dot
// file is seen to clear them. Without the attribute a file is archived and
// a dot name hidden, as Wine shows them.
#include <sys/stat.h>

#include "host/machine/disk.h"
#include "host/machine/machine.h"

namespace host {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

}  // namespace

int Machine::GetAttributes(const Resolved& path, unsigned* attributes) const {
    if (!path.exists) return kErrFileNotFound;
    if (path.isRoot) {
        *attributes = kAttrDirectory;
        return kOk;
    }
    DirEntry entry;
    if (!disk::ReadEntry(disk::ParentOf(path.hostPath), path.entry.longName, &entry))
        return kErrFileNotFound;
    *attributes = entry.attributes;
    return kOk;
}

int Machine::SetAttributes(const Resolved& path, unsigned attributes) {
    if (!path.exists) return kErrFileNotFound;
    if (path.isRoot) return kErrAccessDenied;
    // A link keeps no attributes of its own, and changing the mode would
    // change its target's: leave it as it is.
    if (path.entry.isLink) return kOk;

    struct stat info {};
    if (lstat(path.hostPath.c_str(), &info) != 0) return kErrFileNotFound;
    mode_t mode = info.st_mode & 07777;
    if (attributes & kAttrReadOnly)
        mode &= ~kWriteBits;
    else if ((mode & kWriteBits) == 0)
        mode |= S_IWUSR;
    if (mode != (info.st_mode & 07777) && chmod(path.hostPath.c_str(), mode) != 0)
        return kErrAccessDenied;
    disk::StoreDosBits(path.hostPath, path.entry.longName, S_ISDIR(info.st_mode), attributes);
    return kOk;
}

}  // namespace host
