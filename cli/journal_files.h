// The plain file work the journal does on the disk: whole writes that a
// signal cannot cut short, whole reads, and flushing a directory so that a
// new name in it survives a crash.
#ifndef QUARN_CLI_JOURNAL_FILES_H
#define QUARN_CLI_JOURNAL_FILES_H

#include <string>

namespace cli {

// Where the image keeps a file's hidden, system and archive bits.
inline constexpr const char kDosAttribName[] = "user.DOSATTRIB";

// Writes all of `bytes` to `fd`, going on after an interrupted write.
bool WriteAll(int fd, const std::string& bytes);
bool ReadWhole(const std::string& path, std::string* bytes);
// Flushes the directory that holds `path`.
void FlushDirectoryOf(const std::string& path);

}  // namespace cli

#endif
