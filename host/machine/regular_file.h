// Opening a file of the image for reading so that nothing in its place can
// stall or mislead the reader: no FIFO or device (opening one never waits),
// no directory, no final link (one swapped in after a check is not followed),
// and no more bytes than the reader can sensibly hold.
// Writing goes through WriteAll, which a signal cannot cut short.
#ifndef QUARN_HOST_MACHINE_REGULAR_FILE_H
#define QUARN_HOST_MACHINE_REGULAR_FILE_H

#include <cstdint>
#include <string>
#include <string_view>

namespace host::disk {

// Why a file could not be opened or read.
enum class FileFault {
    None,
    Missing,      // nothing at the path
    Link,         // a symbolic link
    NotRegular,   // a directory, FIFO, socket or device
    TooLarge,     // more bytes than allowed
    Unreadable,   // any other failure (errno says which)
};

// Opens an existing regular file of at most `largest` bytes for reading;
// -1 with the fault in *fault otherwise. The descriptor reads as usual (it
// is left blocking, which makes no difference for a regular file).
int OpenRegularForReading(const std::string& path, uint64_t largest, FileFault* fault);

// Reads an open file to its end, but no more than `largest` bytes: a file that
// grew past them while it was read is TooLarge.
FileFault ReadBounded(int fd, uint64_t largest, std::string* content);

// Writes all of `content` to `fd`, going on after an interrupted write.
bool WriteAll(int fd, std::string_view content);

// "is a link", "is not a regular file", ... for messages.
const char* FileFaultText(FileFault fault);

}  // namespace host::disk

#endif
