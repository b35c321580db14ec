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

// A kernel without the call answers ENOSYS; a sandbox that does not know
// it may answer EPERM instead. Either way the older call is made. Once it is
// clear the new call is not there (ENOSYS, or the older call did what the
// new one was refused), only the older one is made from then on.
bool Refused(long result) { return result < 0 && (errno == ENOSYS || errno == EPERM); }

template <typename Fallback>
auto FallBack(bool* lacking, Fallback fallback) {
    const bool missing = errno == ENOSYS;
    const auto result = fallback();
    if (missing || result >= 0) *lacking = true;
    return result;
}

std::string PathOf(const EntryAt& entry) { return Join(entry.directory, entry.name); }

}  // namespace

ssize_t GetAttributeAt(const EntryAt& entry, const char* attribute, char* value, size_t size) {
    static bool lacking = false;
    if (entry.handle >= 0 && !lacking && !Fallback()) {
        XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
        const long result = syscall(SYS_getxattrat, entry.handle, entry.name.c_str(), AT_SYMLINK_NOFOLLOW,
                                    attribute, &args, sizeof args);
        if (!Refused(result)) return result;
        return FallBack(&lacking, [&] { return lgetxattr(PathOf(entry).c_str(), attribute, value, size); });
    }
    return lgetxattr(PathOf(entry).c_str(), attribute, value, size);
}

int SetAttributeAt(const EntryAt& entry, const char* attribute, const char* value, size_t size) {
    static bool lacking = false;
    if (entry.handle >= 0 && !lacking && !Fallback()) {
        XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
        const long result = syscall(SYS_setxattrat, entry.handle, entry.name.c_str(), AT_SYMLINK_NOFOLLOW,
                                    attribute, &args, sizeof args);
        if (!Refused(result)) return static_cast<int>(result);
        return FallBack(&lacking, [&] { return lsetxattr(PathOf(entry).c_str(), attribute, value, size, 0); });
    }
    return lsetxattr(PathOf(entry).c_str(), attribute, value, size, 0);
}

int RemoveAttributeAt(const EntryAt& entry, const char* attribute) {
    static bool lacking = false;
    if (entry.handle >= 0 && !lacking && !Fallback()) {
        const long result =
            syscall(SYS_removexattrat, entry.handle, entry.name.c_str(), AT_SYMLINK_NOFOLLOW, attribute);
        if (!Refused(result)) return static_cast<int>(result);
        return FallBack(&lacking, [&] { return lremovexattr(PathOf(entry).c_str(), attribute); });
    }
    return lremovexattr(PathOf(entry).c_str(), attribute);
}

int ChangeModeAt(const EntryAt& entry, mode_t mode) {
    static bool lacking = false;
    const int at = entry.handle >= 0 ? entry.handle : AT_FDCWD;
    const std::string path = entry.handle >= 0 ? entry.name : PathOf(entry);
    // Without fchmodat2 a link is refused when seen, just before.
    auto older = [&] {
        struct stat info {};
        if (fstatat(at, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return -1;
        if (S_ISLNK(info.st_mode)) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return fchmodat(at, path.c_str(), mode, 0);
    };
    if (!lacking && !Fallback()) {
        const long result = syscall(SYS_fchmodat2, at, path.c_str(), mode, AT_SYMLINK_NOFOLLOW);
        if (!Refused(result)) return static_cast<int>(result);
        return FallBack(&lacking, older);
    }
    return older();
}

void UseFallbackCalls(bool fallback) { Fallback() = fallback; }

}  // namespace host::disk
