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
    // One setting for the process: tests switch every call to the older ones at once.
    static bool fallback = false;
    return fallback;
}

// Makes the newer call when `usable`, else the older one. A kernel without
// the newer call answers ENOSYS; a sandbox that does not know it may answer
// EPERM instead. Either way the older call is then made, and once it is
// clear the newer call is not there (ENOSYS, or the older call did what the
// newer one was refused), only the older one is made from then on.
template <typename Newer, typename Older>
auto NewerOrOlder(bool* lacking, bool usable, Newer newer, Older older) -> decltype(older()) {
    if (!usable || *lacking || Fallback()) return older();
    const long result = newer();
    if (result >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<decltype(older())>(result);
    const bool missing = errno == ENOSYS;
    const auto done = older();
    if (missing || done >= 0) *lacking = true;
    return done;
}

std::string PathOf(const EntryAt& entry) { return Join(entry.directory, entry.name); }

}  // namespace

ssize_t GetAttributeAt(const EntryAt& entry, const char* attribute, char* value, size_t size) {
    // Once the newer call is known missing, it is not tried again this run.
    static bool lacking = false;
    XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
    return NewerOrOlder(
        &lacking, entry.handle >= 0,
        [&] {
            return syscall(SYS_getxattrat, entry.handle, entry.name.c_str(), AT_SYMLINK_NOFOLLOW, attribute, &args,
                           sizeof args);
        },
        [&] { return lgetxattr(PathOf(entry).c_str(), attribute, value, size); });
}

int SetAttributeAt(const EntryAt& entry, const char* attribute, const char* value, size_t size) {
    // Once the newer call is known missing, it is not tried again this run.
    static bool lacking = false;
    XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
    return NewerOrOlder(
        &lacking, entry.handle >= 0,
        [&] {
            return syscall(SYS_setxattrat, entry.handle, entry.name.c_str(), AT_SYMLINK_NOFOLLOW, attribute, &args,
                           sizeof args);
        },
        [&] { return lsetxattr(PathOf(entry).c_str(), attribute, value, size, 0); });
}

int RemoveAttributeAt(const EntryAt& entry, const char* attribute) {
    // Once the newer call is known missing, it is not tried again this run.
    static bool lacking = false;
    return NewerOrOlder(
        &lacking, entry.handle >= 0,
        [&] { return syscall(SYS_removexattrat, entry.handle, entry.name.c_str(), AT_SYMLINK_NOFOLLOW, attribute); },
        [&] { return lremovexattr(PathOf(entry).c_str(), attribute); });
}

int ChangeModeAt(const EntryAt& entry, mode_t mode) {
    // Once the newer call is known missing, it is not tried again this run.
    static bool lacking = false;
    const int at = entry.handle >= 0 ? entry.handle : AT_FDCWD;
    const std::string path = entry.handle >= 0 ? entry.name : PathOf(entry);
    return NewerOrOlder(
        &lacking, true, [&] { return syscall(SYS_fchmodat2, at, path.c_str(), mode, AT_SYMLINK_NOFOLLOW); },
        [&] {
            // Without fchmodat2 a link is refused when seen, just before.
            struct stat info {};
            if (fstatat(at, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return -1;
            if (S_ISLNK(info.st_mode)) {
                errno = EOPNOTSUPP;
                return -1;
            }
            return fchmodat(at, path.c_str(), mode, 0);
        });
}

void UseFallbackCalls(bool fallback) { Fallback() = fallback; }

}  // namespace host::disk
