/*
 * Opens, reads and writes files through descriptors, with limits on what is accepted.
 * OpenRegularForReading refuses links, non-regular files and files over a size limit, and hands
 * the caller a descriptor to close. ReadBounded applies its own limit while reading, because a
 * file can grow after it was opened.
 */
#include "host/machine/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host::disk {

int OpenRegularForReading(const std::string& path, uint64_t largest, FileFault* fault) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. O_NOFOLLOW refuses a
    // link only as the last part of the path.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // lstat below may overwrite errno, so the cause is kept and restored for the caller.
        const int cause = errno;
        struct stat status {};
        if (cause == ENOENT) *fault = FileFault::Missing;
        else if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) *fault = FileFault::Link;
        else *fault = FileFault::Unreadable;
        errno = cause;
        return -1;
    }
    struct stat status {};
    FileFault found = FileFault::None;
    // Checks the opened descriptor and not the path, which could name another file by now.
    if (fstat(fd, &status) != 0) found = FileFault::Unreadable;
    else if (!S_ISREG(status.st_mode)) found = FileFault::NotRegular;
    else if (static_cast<uint64_t>(status.st_size) > largest) found = FileFault::TooLarge;
    // O_NONBLOCK was needed only for the open; reads by the caller should block as usual.
    const int flags = fcntl(fd, F_GETFL);
    if (found == FileFault::None && (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        found = FileFault::Unreadable;
    if (found != FileFault::None) {
        close(fd);
        *fault = found;
        return -1;
    }
    *fault = FileFault::None;
    return fd;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t put = write(fd, content.data(), content.size());
        if (put < 0 && errno == EINTR) continue;
        // A write may take only part of the content, hence the loop. Zero counts as failure, or
        // the loop might never end.
        if (put <= 0) return false;
        content.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

FileFault ReadBounded(int fd, uint64_t largest, std::string* content) {
    content->clear();
    // Room for what the file holds now, so that a big file is not copied
    // again and again as its text grows.
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= largest)
        content->reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FileFault::Unreadable;
        if (got == 0) return FileFault::None;
        // The content never exceeds `largest`, so the subtraction cannot wrap, whereas adding
        // `got` to the size could pass a huge limit. Exactly `largest` bytes are accepted. On
        // failure the earlier chunks remain in `content`.
        if (static_cast<uint64_t>(got) > largest - content->size()) return FileFault::TooLarge;
        content->append(buffer, static_cast<size_t>(got));
    }
}

const char* FileFaultText(FileFault fault) {
    switch (fault) {
        case FileFault::None: return "can be read";
        case FileFault::Missing: return "does not exist";
        case FileFault::Link: return "is a symbolic link";
        case FileFault::NotRegular: return "is not a regular file";
        case FileFault::TooLarge: return "is too large";
        // Shares the final return, which also answers for a number outside the enum.
        case FileFault::Unreadable: break;
    }
    return "cannot be read";
}

}  // namespace host::disk
