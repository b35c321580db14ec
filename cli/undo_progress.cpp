/*
 * Remembers which changes were taken back, in a set that Taken asks and in a file that a later
 * undo reads. Open comes first: it loads the earlier numbers and, when writing, keeps the file
 * open for Take to append to; Flush then forces the lines to disk.
 */
#include "cli/undo_progress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "cli/journal_files.h"
#include "cli/journal_read.h"

namespace cli {

namespace {

// Starts with a slash because it is appended straight to the journal's path.
constexpr const char kProgressFile[] = "/undo-progress";
// 64 MiB (67108864 bytes), the limit handed to ReadJournalFile.
constexpr uint64_t kLargestProgress = 64u << 20;

}  // namespace

UndoProgress::~UndoProgress() {
    if (fd_ >= 0) close(fd_);
}

bool UndoProgress::Open(const std::string& journal, bool write, std::string* error) {
    const std::string path = journal + kProgressFile;
    std::string text, why;
    struct stat info {};
    const bool exists = lstat(path.c_str(), &info) == 0;
    if (exists && !ReadJournalFile(path, kLargestProgress, &text, &why)) {
        *error = "cannot read the journal's undo progress: " + why;
        return false;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        char* end = nullptr;
        const long sequence = std::strtol(line.c_str(), &end, 10);
        // A last line cut short by a kill is not a number it never wrote.
        if (end != line.c_str() && *end == '\0' && sequence > 0) taken_.insert(static_cast<int>(sequence));
    }
    // Without `write`, fd_ stays -1: Take then only fills the set, and Flush does nothing.
    if (!write) return true;
    // O_APPEND keeps the earlier numbers; O_NOFOLLOW makes the open fail if the file is a link.
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        *error = "cannot write the journal's undo progress " + path + ": " + std::strerror(errno);
        return false;
    }
    // A line cut short by a kill ends here, so the next number stands alone.
    if (!text.empty() && text.back() != '\n') WriteAll(fd_, "\n");
    return true;
}

void UndoProgress::Take(int sequence) {
    taken_.insert(sequence);
    if (fd_ >= 0) WriteAll(fd_, std::to_string(sequence) + "\n");
}

void UndoProgress::Flush() {
    if (fd_ >= 0) fdatasync(fd_);
}

}  // namespace cli
