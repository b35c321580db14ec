// The directory a run's journal is kept in: made for the run, or one that
// stands empty. A directory that holds anything is the person's, not the
// journal's, and a directory the launcher did not make keeps its mode.
#ifndef QUARN_CLI_JOURNAL_DIRECTORY_H
#define QUARN_CLI_JOURNAL_DIRECTORY_H

#include <string>

namespace cli {

// Makes `directory` readable by its owner only (and the directories above
// it as usual), or takes an existing empty directory as it is. False with a
// message in `error` for a directory that is not empty, a link or anything
// but a directory in its place, or one that cannot be made.
bool PrepareJournalDirectory(const std::string& directory, std::string* error);

}  // namespace cli

#endif
