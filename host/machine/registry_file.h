// A hive file on the disk, replaced only whole and only atomically, and never
// over content this program has not seen: a running Wine server rewrites
// the hives, and its changes must not be lost to ours (nor ours mixed into
// its).
#ifndef QUARN_HOST_MACHINE_REGISTRY_FILE_H
#define QUARN_HOST_MACHINE_REGISTRY_FILE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace host::registry {

// The largest hive read: a large prefix's system.reg is some tens of MB.
constexpr uint64_t kLargestHive = 256u << 20;

class HiveFile {
public:
    explicit HiveFile(std::string path);

    const std::string& path() const { return path_; }

    // Reads the whole file and remembers what it saw. A missing file is not
    // an error: it reads as absent (*exists false, *content empty). A link,
    // anything but a regular file and a file over kLargestHive are.
    bool Read(std::string* content, bool* exists, std::string* error);

    enum class Result { Ok, Conflict, Failed };
    // Replaces the file with `content`: a temporary file in the same
    // directory, flushed to the disk, renamed over the file, the directory
    // flushed. So the file is at every moment either the old or the new one.
    // It keeps its permission bits, owner and extended attributes (a new file
    // gets the umask's permissions). Conflict, with nothing written, when the
    // file on the disk is not what was last read or written here.
    Result Replace(const std::string& content, std::string* error);

private:
    struct Seen {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool settled = false;  // its times were older than the clock's tick when seen
        size_t hash = 0;
    };
    bool Look(Seen* seen, std::string* content, std::string* error) const;
    // What the file is now, without reading it; false when it cannot be
    // looked at (a missing file is seen as not existing).
    bool Stat(Seen* seen) const;
    bool Unchanged(std::string* error) const;
    void Remember(const struct ::stat& status, size_t hash);

    std::string path_;
    Seen seen_;
};

}  // namespace host::registry

#endif
