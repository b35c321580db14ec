/*
 * Makes a run's journal directory, or accepts an empty one that stands there already.
 * PrepareJournalDirectory lets mkdir decide which case it is, then refuses a link, a non-directory
 * and, through HoldsAnything, a directory with any entry in it.
 */
#include "cli/journal_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace cli {

namespace {

bool HoldsAnything(const std::string& directory, bool* holds) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* stream = fdopendir(fd);
    if (stream == nullptr) {
        close(fd);
        return false;
    }
    *holds = false;
    // The listing includes . and .. too, so the first other name, a hidden one as well, settles
    // the answer.
    while (const dirent* entry = readdir(stream)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            *holds = true;
            break;
        }
    }
    // closedir closes fd as well, since fdopendir took it over; closing fd here too would hit a
    // descriptor already given up.
    closedir(stream);
    return true;
}

}  // namespace

bool PrepareJournalDirectory(const std::string& directory, std::string* error) {
    const std::string parent = std::filesystem::path(directory).lexically_normal().parent_path().string();
    std::error_code failed;
    if (!parent.empty()) std::filesystem::create_directories(parent, failed);
    // It will hold copies of the person's files: private from the start.
    if (mkdir(directory.c_str(), 0700) == 0) return true;
    // EEXIST alone goes on to the checks below; another errno means that nothing could be made
    // here.
    if (errno != EEXIST) {
        *error = "cannot make the journal " + directory + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = "the journal " + directory + " is not a directory; name a new or empty directory";
        return false;
    }
    bool holds = false;
    if (!HoldsAnything(directory, &holds)) {
        *error = "cannot read the journal " + directory + ": " + std::strerror(errno);
        return false;
    }
    if (holds) {
        *error = "the journal " + directory + " is not empty, and its files are not the journal's; "
                 "name a new or empty directory";
        return false;
    }
    return true;
}

}  // namespace cli
