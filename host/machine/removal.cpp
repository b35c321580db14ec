// Deleting files and creating and removing directories, with the refusals
// of DOS: a read-only file stays, only an empty directory goes, a drive's
// root and a current directory never do. A link is removed as itself.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/machine/disk.h"
#include "host/machine/machine.h"
#include "host/machine/names.h"

namespace host {

int Machine::DeleteFile(const Resolved& path) {
    if (!path.exists) return kErrFileNotFound;
    if (path.isRoot) return kErrAccessDenied;
    DirEntry entry;
    if (!disk::ReadEntry(disk::ParentOf(path.hostPath), path.entry.longName, &entry))
        return kErrFileNotFound;
    if (entry.attributes & (kAttrDirectory | kAttrReadOnly)) return kErrAccessDenied;
    if (unlink(path.hostPath.c_str()) != 0) return errno == ENOENT ? kErrFileNotFound : kErrAccessDenied;
    return kOk;
}

int Machine::RemoveDirectory(const Resolved& path) {
    if (!path.exists) return kErrPathNotFound;
    if (path.isRoot) return kErrAccessDenied;
    DirEntry entry;
    if (!disk::ReadEntry(disk::ParentOf(path.hostPath), path.entry.longName, &entry))
        return kErrPathNotFound;
    // A link, even one to a directory, is not a directory here.
    if (entry.isLink || (entry.attributes & kAttrDirectory) == 0) return kErrPathNotFound;
    if (entry.attributes & kAttrReadOnly) return kErrAccessDenied;

    // DOS refuses to remove the directory a drive stands in.
    Resolved current;
    if (Resolve(CurrentDirectory(path.drive), NameMatch::Win32, &current) == kOk && current.exists &&
        current.hostPath == path.hostPath)
        return kErrCurrentDirectory;

    if (rmdir(path.hostPath.c_str()) != 0) return errno == ENOENT ? kErrPathNotFound : kErrAccessDenied;
    return kOk;
}

int Machine::CreateDirectory(const Resolved& path) {
    if (path.exists) return kErrAccessDenied;
    const std::string name = path.hostPath.substr(path.hostPath.rfind('/') + 1);
    if (!names::IsCreatableName(name) || names::IsDeviceName(name)) return kErrAccessDenied;
    if (mkdir(path.hostPath.c_str(), 0777) != 0) return errno == ENOENT ? kErrPathNotFound : kErrAccessDenied;
    return kOk;
}

}  // namespace host
