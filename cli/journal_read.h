// Reading a journal's files as what they may be after the journal left the
// launcher's hands: each is opened without following a link and without
// waiting, and only a regular file of at most a stated size is read. A link,
// FIFO, device or directory in a journal file's place, or a file grown past
// its bound, reads as a damaged journal.
#ifndef QUARN_CLI_JOURNAL_READ_H
#define QUARN_CLI_JOURNAL_READ_H

#include <cstdint>
#include <string>

namespace cli {

// Bounds of the journal's own files: the description, the copy of the log
// (the program reads no larger log), and the records with the bytes they keep.
inline constexpr uint64_t kLargestRunDescription = 1 << 20;
inline constexpr uint64_t kLargestLogCopy = uint64_t{2} << 30;
inline constexpr uint64_t kLargestChanges = uint64_t{16} << 30;

// The whole of `path`; false with a sentence in `error` (naming the path)
// when it is missing, not a regular file, larger than `bound` or unreadable.
bool ReadJournalFile(const std::string& path, uint64_t bound, std::string* bytes, std::string* error);
// Whether a host path recorded in a journal can be one the run wrote: empty
// (a registry change), or absolute with no empty, "." or ".." component. A
// journal that holds any other is damaged, or made to lead undo elsewhere.
bool IsCleanRecordedPath(const std::string& hostPath);
// Whether a journal's marker file (finished, undone) stands there; a marker
// is looked at, never read.
bool JournalMarkerExists(const std::string& path);

}  // namespace cli

#endif
