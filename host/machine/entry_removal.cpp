// Deleting files and creating and removing directories, with the refusals
// of DOS: a read-only file stays, only an empty directory goes, a drive's
// root and a current directory never do. A link is removed as itself.
// Each change is noted in the change record; a dry run keeps it off the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "host/machine/changes.h"
#include "host/machine/disk.h"
#include "host/machine/machine.h"
#include "host/machine/machine_state.h"
#include "host/machine/names.h"
#include "host/machine/overlay.h"

namespace host {
namespace {

// The directory a dry run would change must allow the change.
bool MayChangeIn(const std::string& hostPath) {
    const overlay::Entry* parent = overlay::Find(disk::ParentOf(hostPath));
    if (parent != nullptr && parent->made) return true;
    return access(disk::ParentOf(hostPath).c_str(), W_OK | X_OK) == 0;
}

std::string AttributesText(unsigned attributes) {
    char text[32];
    std::snprintf(text, sizeof text, "attributes 0x%02x", attributes);
    return text;
}

// Unlinks the entry `name` of `directory` relative to a handle on the
// directory, so that nothing on the way to it is looked up again and no
// link is followed; nothing is removed when no such handle can be had.
// A file (not a directory) is first offered to the observers, which may
// move it away instead (`change`: the deletion they are told of).
int UnlinkEntry(DirectoryCache& directories, const std::string& directory, const std::string& name,
                int flags, const Change* change = nullptr) {
    int handle = directories.Handle(directory);
    const bool own = handle < 0;
    if (own) handle = OpenDirectoryHandle(directory);
    if (handle < 0) return errno == ENOENT ? ENOENT : EACCES;
    int failure = change != nullptr ? TakeFileAway(*change, handle, name) : ChangeObserver::kLeaveToDelete;
    if (failure == ChangeObserver::kLeaveToDelete) failure = unlinkat(handle, name.c_str(), flags) == 0 ? 0 : errno;
    if (own) close(handle);
    return failure;
}

}  // namespace

int Machine::DeleteFile(const Resolved& path) {
    WritePendingFiles(nullptr);
    Change change = FileChange(ChangeKind::DeleteFile, path);
    if (!path.exists) return FinishChange(change, kErrFileNotFound);
    if (path.isRoot) return FinishChange(change, kErrAccessDenied);
    if (state_->OnMountInDrive(path, true)) return FinishChange(change, kErrNotSameDevice);
    const std::string directory = disk::ParentOf(path.hostPath);
    DirEntry entry;
    if (!state_->directories.Known(directory, path.entry.hostName, &entry))
        return FinishChange(change, kErrFileNotFound);
    if (state_->Held(path.hostPath, entry.attributes) & (kAttrDirectory | kAttrReadOnly))
        return FinishChange(change, kErrAccessDenied);
    change.oldAttributes = entry.attributes;
    if (ChangesObserved()) {
        change.oldState =
            entry.isLink ? "link" : std::to_string(entry.size) + " bytes, " + AttributesText(entry.attributes);
        change.oldLink = entry.isLink;
        if (!entry.isLink) {
            change.oldBytes = static_cast<int64_t>(entry.size);
            change.oldAttributeBits = static_cast<int>(entry.attributes);
        }
    }
    if (!NoteChangeBefore(change)) return FinishChange(change, kErrAccessDenied);
    if (DryRun()) {
        if (!MayChangeIn(path.hostPath)) return FinishChange(change, kErrAccessDenied);
        overlay::MarkGone(path.hostPath);
        return FinishChange(change, kOk);
    }
    const int failure = UnlinkEntry(state_->directories, directory, entry.hostName, 0, &change);
    if (failure != 0) return FinishChange(change, failure == ENOENT ? kErrFileNotFound : kErrAccessDenied);
    state_->heldAttributes.erase(path.hostPath);
    state_->directories.Removed(directory, entry.hostName);
    return FinishChange(change, kOk);
}

int Machine::RemoveDirectory(const Resolved& path) {
    WritePendingFiles(nullptr);
    Change change = FileChange(ChangeKind::RemoveDirectory, path);
    if (!path.exists) return FinishChange(change, kErrPathNotFound);
    if (path.isRoot) return FinishChange(change, kErrAccessDenied);
    // A mount point, or a directory below one: another file system's.
    if (state_->OnMountInDrive(path, true)) return FinishChange(change, kErrNotSameDevice);
    const std::string directory = disk::ParentOf(path.hostPath);
    DirEntry entry;
    if (!state_->directories.Known(directory, path.entry.hostName, &entry))
        return FinishChange(change, kErrPathNotFound);
    // A link, even one to a directory, is not a directory here.
    if (entry.isLink || (entry.attributes & kAttrDirectory) == 0) return FinishChange(change, kErrPathNotFound);
    if (entry.attributes & kAttrReadOnly) return FinishChange(change, kErrAccessDenied);

    // DOS refuses to remove the directory a drive stands in.
    Resolved current;
    if (Resolve(CurrentDirectory(path.drive), NameMatch::Win32, &current) == kOk && current.exists &&
        current.hostPath == path.hostPath)
        return FinishChange(change, kErrCurrentDirectory);

    change.oldAttributes = entry.attributes;
    if (ChangesObserved()) {
        change.oldState = AttributesText(entry.attributes);
        change.oldAttributeBits = static_cast<int>(entry.attributes);
    }
    if (DryRun()) {
        // rmdir refuses a directory that still holds anything.
        std::vector<DirEntry> left;
        if (!state_->directories.ListNames(path.hostPath, &left) || !left.empty() || !MayChangeIn(path.hostPath))
            return FinishChange(change, kErrAccessDenied);
        if (!NoteChangeBefore(change)) return FinishChange(change, kErrAccessDenied);
        overlay::MarkGone(path.hostPath);
        return FinishChange(change, kOk);
    }
    if (!NoteChangeBefore(change)) return FinishChange(change, kErrAccessDenied);
    // A directory that is not removed (one that still holds anything, as in
    // every round but the last of a large log) keeps its listing: nothing in
    // it changed, and reading it again would look at every entry once more.
    const int failure = UnlinkEntry(state_->directories, directory, entry.hostName, AT_REMOVEDIR);
    if (failure != 0) return FinishChange(change, failure == ENOENT ? kErrPathNotFound : kErrAccessDenied);
    state_->directories.Forget(path.hostPath);
    state_->directories.Removed(directory, entry.hostName);
    return FinishChange(change, kOk);
}

int Machine::CreateDirectory(const Resolved& path) {
    WritePendingFiles(nullptr);
    Change change = FileChange(ChangeKind::CreateDirectory, path);
    if (path.exists) return FinishChange(change, kErrAccessDenied);
    if (state_->OnMountInDrive(path)) return FinishChange(change, kErrNotSameDevice);
    const std::string name = path.hostPath.substr(path.hostPath.rfind('/') + 1);
    if (!names::IsCreatableName(name) || names::IsDeviceName(name)) return FinishChange(change, kErrAccessDenied);
    if (!NoteChangeBefore(change)) return FinishChange(change, kErrAccessDenied);
    if (DryRun()) {
        if (!MayChangeIn(path.hostPath)) return FinishChange(change, kErrAccessDenied);
        overlay::MakeDirectory(path.hostPath);
        return FinishChange(change, kOk);
    }
    if (mkdir(path.hostPath.c_str(), 0777) != 0)
        return FinishChange(change, errno == ENOENT ? kErrPathNotFound : kErrAccessDenied);
    state_->directories.Changed(disk::ParentOf(path.hostPath), name);
    return FinishChange(change, kOk);
}

}  // namespace host
