#include "host/machine/registry_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "host/machine/changes.h"
#include "host/machine/hive_write_guard.h"
#include "host/machine/regular_file.h"

namespace host::registry {

namespace {

std::string Describe(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Extended attributes (user.DOSATTRIB among them) go with the file; a file
// system without them has none to keep.
void CopyExtendedAttributes(const std::string& from, int to) {
    const ssize_t size = listxattr(from.c_str(), nullptr, 0);
    if (size <= 0) return;
    std::vector<char> names(static_cast<size_t>(size));
    const ssize_t listed = listxattr(from.c_str(), names.data(), names.size());
    if (listed <= 0) return;
    for (size_t at = 0; at < static_cast<size_t>(listed); at += std::strlen(&names[at]) + 1) {
        const char* name = &names[at];
        const ssize_t length = getxattr(from.c_str(), name, nullptr, 0);
        if (length < 0) continue;
        std::vector<char> value(static_cast<size_t>(length));
        if (getxattr(from.c_str(), name, value.data(), value.size()) == length) {
            fsetxattr(to, name, value.data(), value.size(), 0);
        }
    }
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Longer than the coarse clock that stamps file times (a few milliseconds):
// a file written within it of being seen may change again without its
// times showing it.
constexpr int64_t kClockGranularityNs = 50'000'000;

int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

HiveFile::HiveFile(std::string path) : path_(std::move(path)) {}

bool HiveFile::Look(Seen* seen, std::string* content, std::string* error) const {
    *seen = Seen{};
    content->clear();
    // Never through a link (it could lead to another prefix's registry) and
    // never anything but a regular file: a FIFO here must not stall the run.
    disk::FileFault fault;
    const int fd = disk::OpenRegularForReading(path_, kLargestHive, &fault);
    if (fd < 0) {
        if (fault == disk::FileFault::Missing) return true;
        *error = fault == disk::FileFault::Unreadable ? Describe("cannot open", path_)
                                                      : path_ + " " + disk::FileFaultText(fault);
        return false;
    }
    struct stat status {};
    const int64_t before = NowNs();
    const bool known = fstat(fd, &status) == 0;
    // Room for the whole file at once: grown as it is read, the text would
    // be copied at each doubling and held twice meanwhile.
    if (known && status.st_size > 0)
        content->reserve(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(status.st_size), kLargestHive)));
    fault = known ? disk::ReadBounded(fd, kLargestHive, content) : disk::FileFault::Unreadable;
    if (fault == disk::FileFault::Unreadable) *error = Describe("cannot read", path_);
    else if (fault != disk::FileFault::None) *error = path_ + " " + disk::FileFaultText(fault);
    close(fd);
    if (fault != disk::FileFault::None) {
        content->clear();
        return false;
    }
    seen->exists = true;
    seen->device = status.st_dev;
    seen->inode = status.st_ino;
    seen->size = status.st_size;
    seen->modified = status.st_mtim;
    seen->changed = status.st_ctim;
    seen->settled = std::max(Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)) + kClockGranularityNs < before;
    seen->hash = std::hash<std::string>{}(*content);
    return true;
}

bool HiveFile::Stat(Seen* seen) const {
    *seen = Seen{};
    struct stat status {};
    if (lstat(path_.c_str(), &status) != 0) return errno == ENOENT;
    seen->exists = true;
    seen->device = status.st_dev;
    seen->inode = status.st_ino;
    seen->size = status.st_size;
    seen->modified = status.st_mtim;
    seen->changed = status.st_ctim;
    return S_ISREG(status.st_mode);
}

void HiveFile::Remember(const struct ::stat& status, size_t hash) {
    seen_.exists = true;
    seen_.device = status.st_dev;
    seen_.inode = status.st_ino;
    seen_.size = status.st_size;
    seen_.modified = status.st_mtim;
    seen_.changed = status.st_ctim;
    seen_.settled = std::max(Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)) + kClockGranularityNs < NowNs();
    seen_.hash = hash;
}

bool HiveFile::Read(std::string* content, bool* exists, std::string* error) {
    Seen seen;
    if (!Look(&seen, content, error)) return false;
    seen_ = seen;
    *exists = seen.exists;
    return true;
}

// What was seen is known: the file's identity, size and times tell whether
// it is still what was read or written here, without reading it. Any of
// them moved is a change by someone else (a Wine server that saved the
// same keys again is running all the same). Only a file seen within the
// clock's tick of a write, whose times could hide a second write, is read
// again and its content compared.
bool HiveFile::Unchanged(std::string* error) const {
    Seen now;
    bool same = Stat(&now) && now.exists == seen_.exists;
    if (same && now.exists) {
        same = now.device == seen_.device && now.inode == seen_.inode && now.size == seen_.size &&
               SameTime(now.modified, seen_.modified) && SameTime(now.changed, seen_.changed);
        if (same && !seen_.settled) {
            std::string content;
            same = Look(&now, &content, error) && now.exists && now.hash == seen_.hash;
        }
    }
    if (!same) {
        *error = path_ + " changed on the disk since it was read (is a Wine server running on "
                         "this prefix?); not overwritten";
    }
    return same;
}

HiveFile::Result HiveFile::Replace(const std::string& content, std::string* error) {
    if (!Unchanged(error)) return Result::Conflict;
    if (!HiveWriteAllowed(error)) return Result::Failed;
    // What takes the hive's changes back reaches the disk before they do.
    NoteImageWrite();
    // The hive itself is replaced, never what a link in its place points at:
    // Look has refused a link, and rename replaces a name, not its target.
    const std::string& target = path_;
    const std::string directory = DirectoryOf(target);
    std::string temporary = directory + "/." + target.substr(target.rfind('/') + 1) + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = Describe("cannot create a temporary file in", directory);
        return Result::Failed;
    }
    struct stat old {};
    bool ok;
    if (lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ok = fchmod(fd, old.st_mode & 07777) == 0;
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not ours to give away (we are not root): the file keeps our owner.
        }
        CopyExtendedAttributes(target, fd);
    } else {
        ok = fchmod(fd, NewFileMode()) == 0;
    }
    ok = ok && disk::WriteAll(fd, content) && fsync(fd) == 0;
    if (!ok) *error = Describe("cannot write", temporary);
    if (close(fd) != 0 && ok) {
        ok = false;
        *error = Describe("cannot write", temporary);
    }
    // Looked at once more right before the rename, to keep the window in
    // which another writer could slip in as small as it can be.
    if (ok && !Unchanged(error)) {
        unlink(temporary.c_str());
        return Result::Conflict;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        *error = Describe("cannot replace", target);
    }
    if (!ok) {
        unlink(temporary.c_str());
        return Result::Failed;
    }
    const int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    // Should the new file not be found again, the next change meets a
    // conflict rather than a guess.
    struct stat now {};
    if (lstat(target.c_str(), &now) != 0) now = {};
    Remember(now, std::hash<std::string>{}(content));
    return Result::Ok;
}

}  // namespace host::registry
