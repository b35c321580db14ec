// Where a journal keeps the files its run deleted: below its directory
// `files/`, each at the path it had on its drive (`files/c/APP/A.EXE` for
// drive C's `APP/A.EXE`), so that a file the journal holds always says where
// it came from, with or without its record.
//
// On the image's own file system a deleted file is moved there (one rename,
// relative to directory handles): it is never absent from both places, and
// its bytes, mode, attributes and times go with it untouched. On another file
// system it is copied there first (streamed, holes kept, bounded memory), with
// its mode, DOS attributes and times, and then deleted.
#ifndef QUARN_CLI_JOURNAL_STORE_H
#define QUARN_CLI_JOURNAL_STORE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace cli {

// The folder of a journal that holds the files.
inline constexpr const char kStoredFilesFolder[] = "files";

class FileStore {
public:
    FileStore() = default;
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;
    ~FileStore();

    // Opens (making it when missing) the files folder of `journal`.
    bool Open(const std::string& journal);
    void Close();

    // The name below the journal a deleted file is kept at: "files/c/APP/A.EXE"
    // from its drive's letter, the drive's host root and the file's host path;
    // "files/again/<sequence>" when that name is taken already (a file of the
    // same path deleted twice in one run) or the path lies outside the root.
    std::string NameFor(char drive, const std::string& driveRoot, const std::string& hostPath, int sequence);

    // Moves the entry `name` of the directory open as `directory` to `stored`
    // (0), or says why it cannot: EXDEV when the journal is on another file
    // system, then Copy is the way.
    int Move(int directory, const std::string& name, const std::string& stored);
    // Copies the regular file `name` of `directory` (as found in `found`) to
    // `stored` with its mode, DOS attributes and times; 0 or an errno. What
    // was copied counts towards CopiedSinceFlush.
    int Copy(int directory, const std::string& name, const struct stat& found, const std::string& stored);

    // The bytes copied since the last FlushCopies().
    uint64_t CopiedSinceFlush() const { return copiedSinceFlush_; }
    // Puts the copies on the disk (one flush of the journal's file system).
    bool FlushCopies();

    // The device the journal's files lie on.
    dev_t Device() const { return device_; }

private:
    // A handle on the folder `relative` below the journal (made when missing).
    int FolderHandle(const std::string& relative);

    std::string journal_;
    int root_ = -1;          // the journal's directory
    dev_t device_ = 0;
    std::string lastFolder_; // the folder last used, kept open
    int lastHandle_ = -1;
    std::unordered_set<std::string> given_;  // the names handed out
    uint64_t copiedSinceFlush_ = 0;
    bool copiedAny_ = false;
};

// Whether `stored` is a name that says where its file came from (not one
// under "files/again").
bool IsMirrorName(const std::string& stored);
// Whether `stored` can be a name a journal gave a kept file: below its files
// folder, without an empty, "." or ".." component.
bool IsStoredName(const std::string& stored);

// Copies the open regular file `from` into `to`: only its data, hole for
// hole, in pieces of bounded size; `to` ends with `size` bytes. 0 or an errno.
int CopyFileBytes(int from, int to, off_t size);
// Gives `to` the mode, DOS attribute and times of `from` (found as `info`).
void CopyFileIdentity(int from, const struct stat& info, int to);

// Puts a kept file back at `hostPath` where nothing stands: renamed back on
// the same file system, else copied back (with its identity) beside it and
// linked into place. 0, EEXIST when something stands there now, ENOENT when
// the journal no longer holds it, or another errno. `copied` says which way.
int PutStoredFileBack(const std::string& journal, const std::string& stored, const std::string& hostPath,
                      bool* copied);

// The regular files below the journal's `files/<letter>/` folders, as names
// below the journal ("files/c/APP/A.EXE"), with their drive letter and the
// path below the drive's root ("APP/A.EXE"); links are not followed.
struct StoredFile {
    std::string stored;
    char drive = 0;
    std::string belowRoot;
};
std::vector<StoredFile> ListStoredFiles(const std::string& journal);

// What a journal takes on the disk, in bytes (its own files and those it
// keeps, by the blocks they hold), without following a link.
uint64_t JournalDiskUsage(const std::string& journal);
// "4.0 KiB", "12.3 MiB", "1.2 GiB"
std::string HumanSize(uint64_t bytes);

}  // namespace cli

#endif
