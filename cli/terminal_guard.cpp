/*
 * Filters control characters out of what the process prints to a terminal through stdio.
 * GuardTerminalStreams swaps stdout and stderr for cookie streams, whose writes pass through
 * WriteShowable and ShowableOnTerminal to the descriptor. What was printed before that call has
 * gone out unfiltered.
 */
#include "cli/terminal_guard.h"

#include <unistd.h>

namespace cli {

namespace {

ssize_t WriteShowable(void* cookie, const char* bytes, size_t size) {
    const int fd = *static_cast<int*>(cookie);
    const std::string shown = ShowableOnTerminal(std::string(bytes, size));
    size_t done = 0;
    while (done < shown.size()) {
        ssize_t wrote = write(fd, shown.data() + done, shown.size() - done);
        if (wrote <= 0) return done == 0 ? -1 : static_cast<ssize_t>(size);
        done += static_cast<size_t>(wrote);
    }
    return static_cast<ssize_t>(size);
}

int CloseShowable(void* cookie) {
    // The stream owns this copy of the number, not the descriptor itself, which stays open after
    // fclose.
    delete static_cast<int*>(cookie);
    return 0;
}

}  // namespace

std::string ShowableOnTerminal(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for values
        // below 0x20; as unsigned they are kept.
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7F) c = '?';
    }
    return shown;
}

std::FILE* GuardedStream(int fd) {
    cookie_io_functions_t functions{};
    functions.write = WriteShowable;
    functions.close = CloseShowable;
    int* cookie = new int(fd);
    std::FILE* stream = fopencookie(cookie, "w", functions);
    if (stream == nullptr) {
        delete cookie;
        return nullptr;
    }
    setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

void GuardTerminalStreams() {
    // The C library lets its standard streams be replaced by assignment.
    if (isatty(STDOUT_FILENO) == 1) {
        // Text still buffered in the old stream must come out before anything the new, unbuffered
        // one writes.
        std::fflush(stdout);
        if (std::FILE* guarded = GuardedStream(STDOUT_FILENO)) stdout = guarded;
    }
    if (isatty(STDERR_FILENO) == 1) {
        std::fflush(stderr);
        if (std::FILE* guarded = GuardedStream(STDERR_FILENO)) stderr = guarded;
    }
}

}  // namespace cli
