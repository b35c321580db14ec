/*
 * Takes a lock without waiting, so that a busy directory is reported at once and the launcher does
 * not hang.
 */
#include "cli/image_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

bool LockDirectory(const std::string& directory, const std::string& what, bool shared, std::string* error) {
    // Kept open, and so locked, until the process ends; not handed to a child.
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot lock " + what + " " + directory + ": " + std::strerror(errno);
        return false;
    }
    int locked;
    // A signal can interrupt flock before it decides, so that case is tried again; any other
    // failure ends the loop.
    do locked = flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) return true;
    // Saved first, because close may change errno and the message depends on it.
    const int why = errno;
    close(fd);
    *error = why == EWOULDBLOCK ? "another quarn-uninstall is at work on " + what + " " + directory +
                                      "; wait until it has finished, then run again"
                                : "cannot lock " + what + " " + directory + ": " + std::strerror(why);
    return false;
}

}  // namespace cli
