/*
 * Turns a recorded path into a handle on its directory and a path through that handle. Open splits
 * the path at its drive root, opens the root, and has OpenBeneath reach the parent by openat2, or
 * name by name through OpenBelow where that call is refused or directories must be made. The path
 * holds only while the object lives, as the destructor closes the handle.
 */
#include "cli/undo_place.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

namespace {

// The drive root below which `hostPath` lies, and the rest of the path.
bool SplitAtDrive(const std::string& hostPath, const host::Machine& machine, std::string* root, std::string* rest) {
    for (char letter : machine.Drives()) {
        std::string drive = machine.DriveRoot(letter);
        while (drive.size() > 1 && drive.back() == '/') drive.pop_back();
        // The slash after the drive must be there too: with the drive /p/c, /p/c/APP/A.EXE gives
        // the rest APP/A.EXE, while /p/cc/A.EXE does not match.
        if (hostPath.size() > drive.size() + 1 && hostPath.compare(0, drive.size(), drive) == 0 &&
            hostPath[drive.size()] == '/') {
            *root = drive;
            *rest = hostPath.substr(drive.size() + 1);
            return true;
        }
    }
    return false;
}

// One directory below `directory`, never a link; made first when asked.
int OpenBelow(int directory, const std::string& name, bool makeMissing) {
    int opened = openat(directory, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0 && errno == ENOENT && makeMissing) {
        // EEXIST means the name was made by someone else in between; the second open still refuses
        // it if it is a link.
        if (mkdirat(directory, name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
        opened = openat(directory, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    return opened;
}

// `relative` below `root`, with no link anywhere and never above `root`.
int OpenBeneath(int root, const std::string& relative, bool makeMissing) {
    // The file lies right in the drive's root: a duplicate is returned, so that Open can close its
    // own root handle either way.
    if (relative.empty()) return fcntl(root, F_DUPFD_CLOEXEC, 0);
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long opened = syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
    if (opened >= 0) return static_cast<int>(opened);
    // Without openat2 (an older kernel, a sandbox), or with a directory to
    // make: one name at a time. The names were checked to hold no "." or "..".
    if (errno != ENOSYS && errno != EPERM && !(errno == ENOENT && makeMissing)) return -1;
    int at = fcntl(root, F_DUPFD_CLOEXEC, 0);
    for (size_t start = 0; at >= 0 && start < relative.size();) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        const int next = OpenBelow(at, relative.substr(start, slash - start), makeMissing);
        // close may overwrite errno, and Open builds its message from the failure of the step
        // before it.
        const int failure = errno;
        close(at);
        at = next;
        errno = failure;
        start = slash + 1;
    }
    return at;
}

}  // namespace

UndoPlace::~UndoPlace() {
    if (handle_ >= 0) close(handle_);
}

bool UndoPlace::Open(const std::string& hostPath, const host::Machine& machine, bool makeMissing, std::string* why) {
    std::string root, rest;
    if (!SplitAtDrive(hostPath, machine, &root, &rest)) {
        *why = "it lies outside the image's drives";
        return false;
    }
    const size_t slash = rest.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : rest.substr(0, slash);
    const std::string name = slash == std::string::npos ? rest : rest.substr(slash + 1);
    // No O_NOFOLLOW here: the drive's root may itself be a link, and the rule against links starts
    // below it.
    const int rootHandle = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootHandle < 0) {
        *why = "its drive cannot be opened: " + std::string(std::strerror(errno));
        return false;
    }
    handle_ = OpenBeneath(rootHandle, parent, makeMissing);
    const int failure = errno;
    close(rootHandle);
    // ELOOP comes from RESOLVE_NO_SYMLINKS, EXDEV from RESOLVE_BENEATH, and ENOTDIR from
    // O_DIRECTORY with O_NOFOLLOW on a link.
    if (handle_ < 0) {
        *why = failure == ELOOP || failure == ENOTDIR || failure == EXDEV
                   ? "a directory on its way is a link now"
                   : "its directory cannot be opened: " + std::string(std::strerror(failure));
        return false;
    }
    // The last name is not looked up here, so the entry may be missing: APP/A.EXE with handle 7
    // gives /proc/self/fd/7/A.EXE.
    path_ = "/proc/self/fd/" + std::to_string(handle_) + "/" + name;
    return true;
}

}  // namespace cli
