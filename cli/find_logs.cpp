/*
 * Searches an image's drives for installation logs with a stack of directories instead of
 * recursion. Each directory is read whole into a list, its folders go on the stack, and each file
 * with the right name is translated to its Windows path and resolved for its long and short forms.
 * Failures are collected as sentences beside the results, which are sorted once all drives are
 * done.
 */
#include "cli/find_logs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>

#include "host/machine/mounts.h"

namespace cli {
namespace {

// The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Both flags stay false for links, devices and entries whose type could not be learnt, and the
// walk passes over those.
struct Listed {
    std::string name;
    bool directory = false;
    bool regular = false;
};

// A directory opened without following a link; one whose path is too long
// for the kernel is reached name by name.
int OpenDirectory(const std::string& path) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int handle = open(path.c_str(), kFlags);
    if (handle >= 0 || errno != ENAMETOOLONG) return handle;
    // Needs an absolute path. For "/a/b" it opens "/", then "a", then "b", each relative to the
    // handle before, so only single names have to fit the kernel's limit. O_NOFOLLOW holds for
    // each name here, but only for the last one in the open above.
    int at = open("/", kFlags);
    for (size_t start = 1; at >= 0 && start < path.size();) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const int next = openat(at, path.substr(start, slash - start).c_str(), kFlags);
        // close may change errno, and the caller reports the errno of the failed openat.
        const int failure = errno;
        close(at);
        errno = failure;
        at = next;
        start = slash + 1;
    }
    return at;
}

// The entries of one directory, read whole and closed again, so that the
// walk holds no descriptor while it goes deeper: no depth of folders runs
// into the open-file limit. Links are neither followed nor entered.
bool ReadDirectory(const std::string& path, std::vector<Listed>* entries, int* failure) {
    entries->clear();
    const int handle = OpenDirectory(path);
    if (handle < 0) {
        *failure = errno;
        return false;
    }
    // From here the stream owns the handle and closedir closes it; only when fdopendir fails must
    // it be closed by hand.
    DIR* directory = fdopendir(handle);
    if (directory == nullptr) {
        *failure = errno;
        close(handle);
        return false;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each call, as the fstatat in the loop may set it too.
    errno = 0;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        Listed listed;
        listed.name = name;
        unsigned char type = entry->d_type;
        // Some file systems do not report a type with the entry, so the entry itself is asked.
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (fstatat(handle, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        listed.directory = type == DT_DIR;
        listed.regular = type == DT_REG;
        entries->push_back(std::move(listed));
        errno = 0;
    }
    *failure = errno;
    closedir(directory);
    return *failure == 0;
}

}  // namespace

std::vector<FoundLog> FindLogFiles(const host::Machine& machine, std::vector<std::string>* problems) {
    std::vector<FoundLog> found;
    std::set<std::string> seen;  // host paths already listed
    std::vector<Listed> entries;
    for (char letter : machine.Drives()) {
        const std::string root = machine.DriveRoot(letter);
        host::mounts::Identity drive;
        // If the drive's own file system cannot be identified, the mount check below is skipped
        // and folders are entered regardless.
        const bool driveKnown = host::mounts::IdentityOf(-1, std::string(), root, &drive);
        std::vector<std::string> pending{root};
        while (!pending.empty()) {
            const std::string directory = std::move(pending.back());
            pending.pop_back();
            int failure = 0;
            if (!ReadDirectory(directory, &entries, &failure)) {
                // Said, and the walk goes on with the rest.
                problems->push_back("cannot search " + directory + ": " + std::strerror(failure));
                // A directory that failed partway still has the entries read before the error, and
                // these are searched.
                if (entries.empty()) continue;
            }
            // Pushed in reverse, so that the stack hands the folders back in the order they were
            // read.
            for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
                const std::string path = directory + "/" + entry->name;
                if (entry->directory) {
                    // Another file system mounted in the drive is no part of the image.
                    host::mounts::Identity here;
                    if (driveKnown && host::mounts::IdentityOf(-1, std::string(), path, &here) && here != drive)
                        continue;
                    pending.push_back(path);
                    continue;
                }
                if (!entry->regular || Lower(entry->name) != "install.log") continue;
                // The same host path comes up twice when one drive's root lies inside another's
                // tree.
                if (!seen.insert(path).second) continue;
                std::string windowsPath;
                if (!machine.WindowsPathOf(path, &windowsPath)) continue;
                host::Resolved where;
                if (machine.Resolve(windowsPath, host::NameMatch::Win32, &where) != host::kOk || !where.exists)
                    continue;
                found.push_back(FoundLog{where.windowsPath, where.shortPath});
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const FoundLog& a, const FoundLog& b) {
        const std::string la = Lower(a.windowsPath), lb = Lower(b.windowsPath);
        // Paths that differ only in letter case fall back to an exact comparison, which keeps the
        // order fixed.
        return la != lb ? la < lb : a.windowsPath < b.windowsPath;
    });
    return found;
}

}  // namespace cli
