// DOS attributes of the image's entries. Read-only is the absence of every
// write bit; hidden and system live in user.DOSATTRIB as "0x%x" text, as
// Wine keeps them. The archive bit is Wine's too: every file has it and no
// directory does, whatever is set or stored, so setting or clearing it
// alone changes nothing. As under Wine 8.0, a dot name is hidden whatever
// is stored, so clearing a dot file's attributes leaves it hidden, and
// read-only is never set on a directory (Windows ignores the bit there, so
// an installer's read-only directory is still emptied and removed);
// clearing it gives a directory made read-only elsewhere its write bit
// back.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "host/machine/changes.h"
#include "host/machine/disk.h"
#include "host/machine/machine.h"
#include "host/machine/machine_state.h"
#include "host/machine/overlay.h"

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
    if (!state_->directories.Known(disk::ParentOf(path.hostPath), path.entry.hostName, &entry))
        return kErrFileNotFound;
    *attributes = state_->Held(path.hostPath, entry.attributes);
    return kOk;
}

int Machine::SetAttributes(const Resolved& path, unsigned attributes) {
    WritePendingFiles(nullptr);
    Change change = FileChange(ChangeKind::SetAttributes, path);
    if (!path.exists) return FinishChange(change, kErrFileNotFound);
    if (path.isRoot) return FinishChange(change, kErrAccessDenied);
    if (state_->OnMountInDrive(path, true)) return FinishChange(change, kErrNotSameDevice);
    // A link keeps no attributes of its own, and changing the mode would
    // change its target's: leave it as it is.
    if (path.entry.isLink) return kOk;

    const std::string directory = disk::ParentOf(path.hostPath);
    DirEntry current;
    if (!state_->directories.Known(directory, path.entry.hostName, &current))
        return FinishChange(change, kErrFileNotFound);
    current.attributes = state_->Held(path.hostPath, current.attributes);
    const unsigned kept = kAttrReadOnly | disk::kDosBitsMask;
    const bool isDirectory = (current.attributes & kAttrDirectory) != 0;
    const unsigned stored = attributes & disk::kDosBitsMask;  // what user.DOSATTRIB is to hold
    if (isDirectory && (attributes & kAttrReadOnly) != 0)
        attributes = (attributes & ~kAttrReadOnly) | (current.attributes & kAttrReadOnly);
    attributes |= disk::DefaultDosBits(path.entry.hostName, isDirectory) & kAttrHidden;
    // Setting what is already there changes nothing and is no change.
    if ((current.attributes & kept) == (attributes & kept)) return kOk;
    const unsigned fixed = current.attributes & (kAttrDirectory | kAttrArchive);
    const disk::EntryAt at{state_->directories.Handle(directory), directory, path.entry.hostName};
    // A file with more than one link keeps its mode and attribute as they
    // are (another of its names may lie outside the image): this run takes
    // it to have the new attributes, and nothing on the disk changes.
    if ((current.attributes & kAttrDirectory) == 0) {
        struct stat info {};
        const std::string& name = at.handle >= 0 ? at.name : path.hostPath;
        if (fstatat(at.handle >= 0 ? at.handle : AT_FDCWD, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return FinishChange(change, kErrFileNotFound);
        if (info.st_nlink > 1) {
            state_->heldAttributes[path.hostPath] = (attributes & kept) | fixed;
            return kOk;
        }
    }
    char text[48];
    std::snprintf(text, sizeof text, "attributes 0x%02x", current.attributes);
    change.oldState = text;
    change.oldAttributes = current.attributes;
    change.oldAttributeBits = static_cast<int>(current.attributes);
    std::snprintf(text, sizeof text, "attributes 0x%02x", (attributes & kept) | fixed);
    change.newState = text;
    change.newAttributeBits = static_cast<int>((attributes & kept) | fixed);
    if (!NoteChangeBefore(change)) return FinishChange(change, kErrAccessDenied);
    if (DryRun()) {
        overlay::SetAttributes(path.hostPath, attributes);
        return FinishChange(change, kOk);
    }

    // Only what differs from what the entry has is written.
    if ((attributes & kAttrReadOnly) != (current.attributes & kAttrReadOnly)) {
        struct stat info {};
        const std::string& name = at.handle >= 0 ? at.name : path.hostPath;
        if (fstatat(at.handle >= 0 ? at.handle : AT_FDCWD, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return FinishChange(change, kErrFileNotFound);
        mode_t mode = info.st_mode & 07777;
        if (attributes & kAttrReadOnly)
            mode &= ~kWriteBits;
        else if ((mode & kWriteBits) == 0)
            mode |= S_IWUSR;
        if (mode != (info.st_mode & 07777) && disk::ChangeModeAt(at, mode) != 0)
            return FinishChange(change, kErrAccessDenied);
    }
    if ((attributes & disk::kDosBitsMask) != (current.attributes & disk::kDosBitsMask) &&
        !disk::StoreDosBits(at, isDirectory, stored)) {
        // The disk kept what it could; it is read again when next asked.
        state_->directories.Changed(directory, path.entry.hostName);
        return FinishChange(change, kOk);
    }
    state_->directories.Reattributed(directory, path.entry.hostName, (attributes & kept) | fixed);
    return FinishChange(change, kOk);
}

unsigned Machine::StoredDosBits(const Resolved& path) const {
    if (!path.exists || path.isRoot || path.entry.isLink) return 0;
    const std::string directory = disk::ParentOf(path.hostPath);
    return disk::StoredDosBits({state_->directories.Handle(directory), directory, path.entry.hostName});
}

}  // namespace host
