#include "host/machine/entry_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "host/machine/disk.h"

// The numbers are the same on every architecture that has these calls.
#ifndef SYS_fchmodat2
#define SYS_fchmodat2 452
#endif
#ifndef SYS_setxattrat
#define SYS_setxattrat 463
#endif
#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif
#ifndef SYS_removexattrat
#define SYS_removexattrat 466
#endif

namespace host::disk {
namespace {

// The kernel's struct xattr_args, which older headers lack.
struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

bool& Fallback() {
    static bool fallback = false;
    return fallback;
}

// A kernel that lacks a call says so once; the fallback is taken from then on.
bool Lacks(long result, bool* lacking) {
    if (result < 0 && errno == ENOSYS) *lacking = true;
    return *lacking;
}

std::string PathOf(const EntryAt& entry) { return Join(entry.directory, entry.name); }

}  // namespace

ssize_t GetAttributeAt(const EntryAt& entry, const char* attribute, char* value, size_t size) {
    static bool lacking = false;
    if (entry.handle >= 0 && !lacking && !Fallback()) {
        XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
        const long result = syscall(SYS_getxattrat, entry.handle, entry.name.c_str(), AT_SYMLINK_NOFOLLOW,
                                    attribute, &args, sizeof args);
        if (!Lacks(result, &lacking)) return result;
    }
    return lgetxattr(PathOf(entry).c_str(), attribute, value, size);
}

int SetAttributeAt(const EntryAt& entry, const char* attribute, const char* value, size_t size) {
    static bool lacking = false;
    if (entry.handle >= 0 && !lacking && !Fallback()) {
        XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
        const long result = syscall(SYS_setxattrat, entry.handle, entry.name.c_str(), AT_SYMLINK_NOFOLLOW,
                                    attribute, &args, sizeof args);
        if (!Lacks(result, &lacking)) return static_cast<int>(result);
    }
    return lsetxattr(PathOf(entry).c_str(), attribute, value, size, 0);
}

int RemoveAttributeAt(const EntryAt& entry, const char* attribute) {
    static bool lacking = false;
    if (entry.handle >= 0 && !lacking && !Fallback()) {
        const long result =
            syscall(SYS_removexattrat, entry.handle, entry.name.c_str(), AT_SYMLINK_NOFOLLOW, attribute);
        if (!Lacks(result, &lacking)) return static_cast<int>(result);
    }
    return lremovexattr(PathOf(entry).c_str(), attribute);
}

int ChangeModeAt(const EntryAt& entry, mode_t mode) {
    static bool lacking = false;
    const int at = entry.handle >= 0 ? entry.handle : AT_FDCWD;
    const std::string path = entry.handle >= 0 ? entry.name : PathOf(entry);
    if (!lacking && !Fallback()) {
        const long result = syscall(SYS_fchmodat2, at, path.c_str(), mode, AT_SYMLINK_NOFOLLOW);
        if (!Lacks(result, &lacking)) return static_cast<int>(result);
    }
    // Without fchmodat2 a link is refused when seen, just before.
    struct stat info {};
    if (fstatat(at, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (S_ISLNK(info.st_mode)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return fchmodat(at, path.c_str(), mode, 0);
}

void UseFallbackCalls(bool fallback) { Fallback() = fallback; }

}  // namespace host::disk
