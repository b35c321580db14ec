// Reading and writing whole files, and opening them for the KERNEL file
// functions. A write replaces the file atomically: a temporary file in the
// same directory, flushed, then renamed over the old one, so a reader sees
// the old content or the new, never a mixture.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/machine/changes.h"
#include "host/machine/disk.h"
#include "host/machine/machine.h"
#include "host/machine/machine_state.h"
#include "host/machine/names.h"
#include "host/machine/overlay.h"
#include "host/machine/regular_file.h"
#include "host/machine/write_back.h"

namespace host {
namespace {

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the new file the old one's mode, owner and DOS attributes.
void CopyIdentity(const std::string& oldPath, int newFd) {
    struct stat info {};
    if (lstat(oldPath.c_str(), &info) != 0) {
        fchmod(newFd, NewFileMode());
        return;
    }
    fchmod(newFd, info.st_mode & 07777);
    if (fchown(newFd, info.st_uid, info.st_gid) != 0) {
        // Not permitted for another user's file; the content matters more.
    }
    char value[256];
    const ssize_t length = getxattr(oldPath.c_str(), disk::kDosAttribName, value, sizeof value);
    if (length > 0) fsetxattr(newFd, disk::kDosAttribName, value, static_cast<size_t>(length), 0);
}

// A descriptor that reads `content`, for a file a dry run rewrote; -1 when
// none can be made.
int MemoryFile(const std::string& content) {
    const int fd = memfd_create("quarn-dry-run", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (!disk::WriteAll(fd, content) || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int Machine::OpenForReading(const Resolved& path) const {
    if (!path.exists || path.isRoot) return -1;
    DirEntry entry;
    if (!disk::ReadEntry(disk::ParentOf(path.hostPath), path.entry.hostName, &entry)) return -1;
    if (entry.attributes & kAttrDirectory) return -1;
    if (const overlay::Entry* kept = overlay::Find(path.hostPath); kept != nullptr && kept->hasContent)
        return MemoryFile(kept->content);

    std::string target = path.hostPath;
    if (entry.isLink) {
        // Followed, as Wine follows it, but only to a file that lies inside
        // one of the drives; the real path is then opened without following
        // anything more.
        target = disk::RealPath(path.hostPath);
        bool inside = false;
        for (const auto& [letter, root] : state_->drives) inside = inside || disk::IsWithin(target, root);
        if (target.empty() || !inside) return -1;
    }
    disk::FileFault fault;
    return disk::OpenRegularForReading(target, kLargestOpenedFile, &fault);
}

int Machine::OpenForWriting(const Resolved& path, bool alsoRead) const {
    if (!path.exists || path.isRoot || state_->OnMountInDrive(path)) return -1;
    WritePendingFiles(nullptr);
    DirEntry entry;
    if (!disk::ReadEntry(disk::ParentOf(path.hostPath), path.entry.hostName, &entry)) return -1;
    if (entry.isLink || (entry.attributes & (kAttrDirectory | kAttrReadOnly))) return -1;
    if (DryRun()) {
        // What is written goes to a copy in memory and is dropped.
        std::string content;
        if (ReadFile(path, &content) != kOk) return -1;
        return MemoryFile(content);
    }
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting.
    const int fd = open(path.hostPath.c_str(),
                        (alsoRead ? O_RDWR : O_WRONLY) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info {};
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int Machine::ReadFile(const Resolved& path, std::string* content) const {
    content->clear();
    if (!path.exists) return kErrFileNotFound;
    const int fd = OpenForReading(path);
    if (fd < 0) return kErrAccessDenied;
    const disk::FileFault fault = disk::ReadBounded(fd, kLargestWholeFile, content);
    close(fd);
    if (fault != disk::FileFault::None) {
        content->clear();
        return kErrAccessDenied;
    }
    return kOk;
}

int Machine::WriteFile(const Resolved& path, const std::string& content) {
    WritePendingFiles(nullptr);
    return Write(path, content, false);
}

int Machine::WriteFileLater(const Resolved& path, const std::string& content) {
    return Write(path, content, WriteBackLater() && !DryRun());
}

int Machine::Write(const Resolved& path, const std::string& content, bool later) {
    Change change = FileChange(ChangeKind::WriteFile, path);
    change.newState = std::to_string(content.size()) + " bytes";
    change.newBytes = static_cast<int64_t>(content.size());
    if (path.isRoot || path.hostPath.empty()) return FinishChange(change, kErrAccessDenied);
    if (state_->OnMountInDrive(path)) return FinishChange(change, kErrNotSameDevice);
    const std::string directory = disk::ParentOf(path.hostPath);
    bool existed = false;
    if (path.exists) {
        DirEntry entry;
        if (disk::ReadEntry(directory, path.entry.hostName, &entry)) {
            if (entry.isLink || (entry.attributes & (kAttrDirectory | kAttrReadOnly)))
                return FinishChange(change, kErrAccessDenied);
            existed = true;
            change.oldAttributes = entry.attributes;
            change.oldState = std::to_string(entry.size) + " bytes";
            change.oldBytes = static_cast<int64_t>(entry.size);
        }
    } else {
        const std::string name = path.hostPath.substr(path.hostPath.rfind('/') + 1);
        if (!names::IsCreatableName(name) || names::IsDeviceName(name)) return FinishChange(change, kErrAccessDenied);
    }
    // The old content goes with the change, so that it can be taken back.
    if (existed && ReadFile(path, &change.oldData) == kOk) change.hadOld = true;
    change.newData = content;
    if (!NoteChangeBefore(change)) return FinishChange(change, kErrAccessDenied);
    if (DryRun() || later) {
        const bool pending = state_->pendingWrites.count(path.hostPath) > 0;
        if (!pending && access(directory.c_str(), W_OK | X_OK) != 0 && overlay::Find(directory) == nullptr)
            return FinishChange(change, errno == ENOENT ? kErrPathNotFound : kErrAccessDenied);
        // Until it is written back, the file reads as written, as in a dry run.
        overlay::SetContent(path.hostPath, content, !existed);
        if (later && !pending) state_->pendingWrites[path.hostPath] = path;
        return FinishChange(change, kOk);
    }
    return FinishChange(change, WriteOnDisk(path.hostPath, content));
}

int Machine::WriteOnDisk(const std::string& hostPath, const std::string& content) const {
    const std::string directory = disk::ParentOf(hostPath);
    // What takes the write back reaches the disk before it does.
    NoteImageWrite();
    std::string temporary = disk::Join(directory, std::string(kWriteTemporaryPrefix) + "XXXXXX");
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? kErrPathNotFound : kErrAccessDenied;
    CopyIdentity(hostPath, fd);
    const bool written = disk::WriteAll(fd, content) && fsync(fd) == 0;
    if (close(fd) != 0 || !written || rename(temporary.c_str(), hostPath.c_str()) != 0) {
        unlink(temporary.c_str());
        return kErrAccessDenied;
    }
    state_->directories.Changed(directory, hostPath.substr(hostPath.rfind('/') + 1));
    // The rename itself is on disk once the directory is flushed.
    const int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd >= 0) {
        fsync(directoryFd);
        close(directoryFd);
    }
    return kOk;
}

bool Machine::WritePendingFiles(std::vector<std::string>* failures) const {
    if (state_->pendingWrites.empty()) return true;
    bool ok = true;
    while (!state_->pendingWrites.empty()) {
        const auto first = state_->pendingWrites.begin();
        const Resolved path = first->second;
        state_->pendingWrites.erase(first);
        const overlay::Entry* kept = overlay::Find(path.hostPath);
        if (kept == nullptr || !kept->hasContent) continue;
        const std::string content = kept->content;
        const int result = WriteOnDisk(path.hostPath, content);
        // Written or not, the disk says from now on what the file holds.
        overlay::Forget(path.hostPath);
        if (result == kOk) continue;
        ok = false;
        if (failures != nullptr) failures->push_back("cannot write " + path.windowsPath);
        Change change = FileChange(ChangeKind::WriteFile, path);
        change.newData = content;
        NoteChangeAfter(change, result);
    }
    return ok;
}

bool Machine::WriteBack(std::vector<std::string>* failures) {
    const bool files = WritePendingFiles(failures);
    return registry().WriteBack(failures) && files;
}

}  // namespace host
