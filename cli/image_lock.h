// One launcher at a time on an image and on a journal: each run, undo and
// resume holds an exclusive lock (flock) on the prefix directory, and on the
// journal it writes or reads, until the process ends; a dry run shares the
// image's lock with other dry runs. Nothing is written into the image for it.
#ifndef QUARN_CLI_IMAGE_LOCK_H
#define QUARN_CLI_IMAGE_LOCK_H

#include <string>

namespace cli {

// Locks `directory` for the rest of the process (`shared`: together with
// other shared holders). False with a sentence in `error`, naming `what`,
// when another process holds it.
bool LockDirectory(const std::string& directory, const std::string& what, bool shared, std::string* error);

}  // namespace cli

#endif
