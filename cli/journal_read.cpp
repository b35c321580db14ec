/*
 * Reads a journal's files, taking nothing but a regular file within a size bound, and judges
 * recorded paths by their text alone. ReadJournalFile opens first and then checks the open file,
 * so what was checked is what is read.
 */
#include "cli/journal_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

namespace cli {

bool ReadJournalFile(const std::string& path, uint64_t bound, std::string* bytes, std::string* error) {
    bytes->clear();
    // O_NOFOLLOW makes a link fail with ELOOP, O_NONBLOCK keeps a FIFO without a writer from
    // holding the open up, and O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = path + (errno == ELOOP ? " is a symbolic link" : std::string(": ") + std::strerror(errno));
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        *error = path + " is not a regular file";
        ok = false;
    } else if (ok && static_cast<uint64_t>(info.st_size) > bound) {
        *error = path + " is too large for a journal's file";
        ok = false;
    }
    if (ok) {
        try {
            bytes->resize(static_cast<size_t>(info.st_size));
        } catch (const std::bad_alloc&) {
            *error = path + " is too large to be read into memory";
            close(fd);
            return false;
        }
        size_t got = 0;
        while (got < bytes->size()) {
            const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // A file that shrank while it was read is read as far as it went.
        bytes->resize(got);
    }
    close(fd);
    return ok;
}

bool IsCleanRecordedPath(const std::string& hostPath) {
    if (hostPath.empty()) return true;
    if (hostPath[0] != '/' || hostPath.size() == 1) return false;
    // The test is <= so that a slash at the end shows: in "/a/" the first name ends at 2, start
    // becomes 3, the size, and the empty name there is refused. For "/a" start becomes 3 with size
    // 2, and the loop ends.
    for (size_t start = 1; start <= hostPath.size();) {
        size_t slash = hostPath.find('/', start);
        if (slash == std::string::npos) slash = hostPath.size();
        const std::string_view name(hostPath.data() + start, slash - start);
        if (name.empty() || name == "." || name == "..") return false;
        start = slash + 1;
    }
    return true;
}

bool JournalMarkerExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace cli
