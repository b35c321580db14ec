/*
 * Keeps files that a run takes away in a folder of its journal, and puts them back on undo. On the
 * way in, Open prepares that folder, NameFor chooses a name below it, and Move (a rename) or Copy
 * (byte by byte) fills the name. On the way back, PutStoredFileBack tries a rename first and
 * copies when the file systems differ. Both copying paths share CopyFileBytes and
 * CopyFileIdentity. A FileStore holds the journal's handle, the last folder used and the names
 * given so far; Close drops them all, so FlushCopies has to run before it.
 */
#include "cli/journal_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/journal_files.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// The most a copy holds in memory at once.
constexpr size_t kCopyPiece = 1u << 20;

// Fails when the name is a link or no folder. A missing folder gives ENOENT, which FolderHandle
// takes as the sign to create it.
int OpenFolderAt(int base, const std::string& name) {
    return openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Copies [from, to) of one extent, by the kernel where it can, else through
// a buffer of bounded size.
int CopyExtent(int in, int out, off_t start, off_t end) {
    // Both offsets start at the same place, so the copy has the source's layout and skipped ranges
    // stay holes. They are passed explicitly to each read and write, which leaves the file
    // positions to the lseek probing in CopyFileBytes.
    off_t readAt = start;
    off_t writeAt = start;
    // Once the kernel has said it cannot copy between these file systems,
    // it is not asked again.
    static bool kernelRefused = false;
    bool kernel = !kernelRefused;
    // Kept between calls, so that copying many files allocates it once.
    static std::vector<char> buffer;
    while (readAt < end) {
        // At most one piece per turn. For an extent of 2.5 MiB that is 1 MiB, 1 MiB, then 0.5 MiB,
        // if no call comes back short.
        const size_t want = static_cast<size_t>(std::min<off_t>(end - readAt, static_cast<off_t>(kCopyPiece)));
        if (kernel) {
            const ssize_t copied = copy_file_range(in, &readAt, out, &writeAt, want, 0);
            // The kernel has moved readAt and writeAt on by what it copied, so a short copy simply
            // resumes from there.
            if (copied > 0) continue;
            if (copied == 0) return 0;  // the file ends sooner than it said
            if (errno == EINTR) continue;
            // These four errors mean that this way of copying is unavailable, and the buffer takes
            // over from the current offsets. Another error, such as a full disk, would hit the
            // buffer too and ends the copy.
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
            kernel = false;
            // EINVAL is left out: it can concern just these two files, so the next call may ask
            // the kernel again.
            kernelRefused = errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP;
        }
        // Allocated the first time the kernel route fails. The calls share this buffer, so one
        // thread at a time may copy.
        if (buffer.size() < kCopyPiece) buffer.resize(kCopyPiece);
        const ssize_t got = pread(in, buffer.data(), want, readAt);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        // pwrite may take less than it was given; the rest is offered again until the whole piece
        // is out.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = pwrite(out, buffer.data() + done, static_cast<size_t>(got - done), writeAt);
            if (put < 0 && errno == EINTR) continue;
            // A write of 0 bytes sets no errno and would repeat forever, so it is reported as EIO.
            if (put <= 0) return put < 0 ? errno : EIO;
            done += put;
            writeAt += put;
        }
        readAt += got;
    }
    return 0;
}

// A handle on the folder of the kept file `stored` below `journal`, each
// folder opened without following a link; its last name in `leaf`.
int OpenStoredFolder(const std::string& journal, const std::string& stored, std::string* leaf) {
    // One name per open, because O_NOFOLLOW looks at the last component alone. "files/c/APP/A.EXE"
    // opens "files", "c" and "APP" in turn and leaves "A.EXE" as the leaf. Each parent is closed
    // once its child is open, and the caller closes the handle returned. On failure the loop stops
    // with a negative handle.
    int folder = open(journal.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t start = 0;
    for (size_t slash; folder >= 0 && (slash = stored.find('/', start)) != std::string::npos; start = slash + 1) {
        const int next = OpenFolderAt(folder, stored.substr(start, slash - start));
        close(folder);
        folder = next;
    }
    *leaf = stored.substr(start);
    return folder;
}

// The copy of a kept file made beside `hostPath` with its identity, and
// linked into place only where nothing stands.
int CopyStoredFileBack(int folder, const std::string& leaf, const struct stat& info, const std::string& hostPath) {
    if (S_ISLNK(info.st_mode)) {
        // st_size of a link is the length of its target; 255 stands in where a file system reports
        // 0.
        std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = readlinkat(folder, leaf.c_str(), target.data(), target.size());
        if (length < 0) return errno;
        // symlink itself fails with EEXIST when something stands at the path, so links need no
        // temporary name.
        return symlink(std::string(target.data(), static_cast<size_t>(length)).c_str(), hostPath.c_str()) == 0 ? 0
                                                                                                              : errno;
    }
    if (!S_ISREG(info.st_mode)) return EINVAL;
    // O_NONBLOCK keeps the open from waiting should the name have become a pipe since it was
    // looked at.
    const int in = openat(folder, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return errno;
    // A file without a name until it is whole (nothing is left of an undo
    // killed halfway), else one of a name of its own beside the target.
    const std::string folderPath = fs::path(hostPath).parent_path().string();
    std::string temporary;
    // Must lie in the target's own folder, since a hard link cannot cross file systems. Not every
    // file system supports O_TMPFILE, hence the fallback.
    int out = open(folderPath.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (out < 0) {
        temporary = folderPath + "/.quarn-undo-XXXXXX";
        // Replaces the X's in `temporary` with the name it chose, which the link and unlink below
        // then use.
        out = mkostemp(temporary.data(), O_CLOEXEC);
    }
    if (out < 0) {
        const int failure = errno;
        close(in);
        return failure;
    }
    int failure = CopyFileBytes(in, out, info.st_size);
    // After the bytes, because writing them would move the modification time again.
    if (failure == 0) CopyFileIdentity(in, info, out);
    close(in);
    // Linked in only where nothing stands; flushed with the others at the
    // end of the undo.
    if (failure == 0 && temporary.empty()) {
        // The nameless file can be reached through its descriptor's entry in /proc, with
        // AT_SYMLINK_FOLLOW so that the file and not the entry is linked. This has to come before
        // the close, which would discard a file without a name.
        const std::string self = "/proc/self/fd/" + std::to_string(out);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hostPath.c_str(), AT_SYMLINK_FOLLOW) != 0) failure = errno;
    } else if (failure == 0 && link(temporary.c_str(), hostPath.c_str()) != 0) {
        failure = errno;
    }
    if (close(out) != 0 && failure == 0) failure = errno;
    // Wanted after success as well: the link gave the file a second name, and the temporary one
    // goes.
    if (!temporary.empty()) unlink(temporary.c_str());
    return failure;
}

}  // namespace

// True for names that repeat a drive's tree, such as "files/c/APP/A.EXE". Those below "again/"
// carry just a sequence number, so no original path can be read from them. The 7 is the length of
// "/again/".
bool IsMirrorName(const std::string& stored) {
    return IsStoredName(stored) && stored.compare(0, std::strlen(kStoredFilesFolder) + 7,
                                                  std::string(kStoredFilesFolder) + "/again/") != 0;
}

// Accepts names that stay below the kept files' folder, judged by text alone. "files/c/A.EXE"
// passes; "files/c/../x", "files//x", "files/" and an absolute path do not. PutStoredFileBack
// relies on this before it walks the name.
bool IsStoredName(const std::string& stored) {
    const std::string top = std::string(kStoredFilesFolder) + "/";
    if (stored.compare(0, top.size(), top) != 0) return false;
    size_t start = top.size();
    for (;;) {
        const size_t slash = stored.find('/', start);
        const std::string part = stored.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// Copies the ranges that hold data and skips the holes, so `to` must start out empty. With 1 MiB
// of size and data in the first 4 KiB, one extent [0, 4096) is copied, the next SEEK_DATA answers
// ENXIO, and ftruncate sets the length to 1 MiB. Returns 0 or an errno value.
int CopyFileBytes(int from, int to, off_t size) {
    off_t at = 0;
    off_t written = 0;
    while (at < size) {
        off_t data = lseek(from, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // only a hole is left
        if (data < 0) data = at;                // no holes known here
        off_t hole = lseek(from, data, SEEK_HOLE);
        // Where holes are not reported, the rest of the file counts as one extent. The limit also
        // keeps out what was appended after the size was taken.
        if (hole < 0 || hole > size) hole = size;
        if (data >= hole) break;
        if (const int failure = CopyExtent(from, to, data, hole); failure != 0) return failure;
        at = hole;
        written = hole;
    }
    // A hole at the end (or a file shorter than it said) is given its size.
    if (written == size) return 0;
    return ftruncate(to, size) == 0 ? 0 : errno;
}

void CopyFileIdentity(int from, const struct stat& info, int to) {
    // Sets the exact mode, free of the umask and of the 0600 that the copies are created with.
    // Nothing here reports failure: a copy whose bytes are whole still counts.
    fchmod(to, info.st_mode & 07777);
    char value[256];
    const ssize_t length = fgetxattr(from, kDosAttribName, value, sizeof value);
    if (length > 0) fsetxattr(to, kDosAttribName, value, static_cast<size_t>(length), 0);
    const timespec times[2] = {info.st_atim, info.st_mtim};
    // Last, so that no earlier step can disturb the times.
    futimens(to, times);
}

FileStore::~FileStore() { Close(); }

// Starts from a closed state, so names given for an earlier journal do not count as taken in this
// one. Must succeed before the other methods are used.
bool FileStore::Open(const std::string& journal) {
    Close();
    journal_ = journal;
    root_ = open(journal.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root_ < 0) return false;
    if (mkdirat(root_, kStoredFilesFolder, 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    // EEXIST above says just that the name is taken; this makes sure that it is a real folder and
    // not a link to one.
    if (fstatat(root_, kStoredFilesFolder, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) return false;
    device_ = info.st_dev;
    return true;
}

// May be called repeatedly, since each handle is set to -1 once closed.
void FileStore::Close() {
    if (lastHandle_ >= 0) close(lastHandle_);
    lastHandle_ = -1;
    lastFolder_.clear();
    given_.clear();
    if (root_ >= 0) close(root_);
    root_ = -1;
}

// The handle belongs to the store: callers must not close it, nor use it after the next call,
// which may replace it. Keeping the last one saves reopening when neighbouring files follow each
// other. A failure returns -1 and leaves the kept handle as it was.
int FileStore::FolderHandle(const std::string& relative) {
    if (lastHandle_ >= 0 && relative == lastFolder_) return lastHandle_;
    int handle = OpenFolderAt(root_, relative);
    if (handle < 0 && errno == ENOENT) {
        // Made folder by folder, from the top.
        for (size_t slash = relative.find('/'); ; slash = relative.find('/', slash + 1)) {
            // For "files/c/APP" the parts are "files", "files/c" and, once no slash is left, the
            // whole name. Folders that exist already are passed over.
            const std::string part = relative.substr(0, slash);
            if (mkdirat(root_, part.c_str(), 0700) != 0 && errno != EEXIST) return -1;
            if (slash == std::string::npos) break;
        }
        handle = OpenFolderAt(root_, relative);
    }
    if (handle < 0) return -1;
    if (lastHandle_ >= 0) close(lastHandle_);
    lastHandle_ = handle;
    lastFolder_ = relative;
    return handle;
}

// With drive 'C' at "/m/c", "/m/c/APP/A.EXE" becomes "files/c/APP/A.EXE". A path outside the
// drive's root, or the root itself, gets "files/again/" and the sequence number instead, which
// stays unique as long as the sequence numbers do.
std::string FileStore::NameFor(char drive, const std::string& driveRoot, const std::string& hostPath,
                               int sequence) {
    const std::string again = std::string(kStoredFilesFolder) + "/again/" + std::to_string(sequence);
    // The slash test keeps "/m/cd/X" from passing as a path below "/m/c".
    if (driveRoot.empty() || hostPath.size() <= driveRoot.size() + 1 ||
        hostPath.compare(0, driveRoot.size(), driveRoot) != 0 || hostPath[driveRoot.size()] != '/')
        return again;
    const std::string name = std::string(kStoredFilesFolder) + "/" +
                             static_cast<char>(std::tolower(static_cast<unsigned char>(drive))) +
                             hostPath.substr(driveRoot.size());
    // The journal started empty: a name is taken only by this run.
    if (!given_.insert(name).second) return again;
    return name;
}

// Returns 0 or an errno value. `stored` needs a slash, as the names from NameFor have. EXDEV tells
// the caller that a rename cannot do it and EEXIST that the name is taken.
int FileStore::Move(int directory, const std::string& name, const std::string& stored) {
    const size_t slash = stored.rfind('/');
    const int folder = FolderHandle(stored.substr(0, slash));
    if (folder < 0) return errno != 0 ? errno : EIO;
    if (renameat2(directory, name.c_str(), folder, stored.c_str() + slash + 1, RENAME_NOREPLACE) == 0) return 0;
    return errno;
}

// Leaves the source where it is; removing it is up to the caller. `found` is what the caller saw
// under the name, and device and inode are compared with the opened file, so a file swapped in
// between is refused.
int FileStore::Copy(int directory, const std::string& name, const struct stat& found, const std::string& stored) {
    const size_t slash = stored.rfind('/');
    const int folder = FolderHandle(stored.substr(0, slash));
    if (folder < 0) return errno != 0 ? errno : EIO;
    const int from = openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) return errno;
    struct stat info {};
    if (fstat(from, &info) != 0 || !S_ISREG(info.st_mode) || info.st_ino != found.st_ino ||
        info.st_dev != found.st_dev) {
        close(from);
        return EAGAIN;  // not the file that was looked at
    }
    // Written under a name of its own and renamed into place once whole, so
    // that a copy cut short is never taken for the file.
    const std::string partial = ".partial-" + stored.substr(slash + 1);
    // O_TRUNC lets a partial file left by a killed run be used afresh.
    const int to = openat(folder, partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (to < 0) {
        const int failure = errno;
        close(from);
        return failure;
    }
    int failure = CopyFileBytes(from, to, info.st_size);
    if (failure == 0) CopyFileIdentity(from, info, to);
    // The close comes before the rename because it can still report a failed write.
    if (close(to) != 0 && failure == 0) failure = errno;
    close(from);
    if (failure == 0 && renameat(folder, partial.c_str(), folder, stored.c_str() + slash + 1) != 0) failure = errno;
    if (failure != 0) {
        unlinkat(folder, partial.c_str(), 0);
        return failure;
    }
    copiedSinceFlush_ += static_cast<uint64_t>(info.st_size);
    copiedAny_ = true;
    return 0;
}

// One syncfs covers all copies since the last flush, in place of a sync per file. The flag is kept
// beside the byte count because an empty file adds 0 bytes yet still has to reach the disk. Both
// are reset first, so a failure is reported by this call alone.
bool FileStore::FlushCopies() {
    copiedSinceFlush_ = 0;
    if (!copiedAny_ || root_ < 0) return true;
    copiedAny_ = false;
    return syncfs(root_) == 0;
}

// Returns 0 or an errno value, EEXIST when something already stands at `hostPath`. After a rename
// the journal no longer has the file; when `copied` is true, it still does.
int PutStoredFileBack(const std::string& journal, const std::string& stored, const std::string& hostPath,
                      bool* copied) {
    *copied = false;
    if (!IsStoredName(stored)) return EINVAL;
    std::string leaf;
    const int folder = OpenStoredFolder(journal, stored, &leaf);
    if (folder < 0) return ENOENT;
    struct stat info {};
    int failure = 0;
    if (fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) failure = ENOENT;
    else if (renameat2(folder, leaf.c_str(), AT_FDCWD, hostPath.c_str(), RENAME_NOREPLACE) != 0) failure = errno;
    // Other failures are final: copying would not help where the target is taken or the file is
    // missing.
    if (failure == EXDEV) {
        *copied = true;
        failure = CopyStoredFileBack(folder, leaf, info, hostPath);
    }
    close(folder);
    return failure;
}

// The reverse of NameFor: "files/c/APP/A.EXE" yields drive 'C' and "APP/A.EXE" below its root. A
// journal without the folder gives an empty list.
std::vector<StoredFile> ListStoredFiles(const std::string& journal) {
    std::vector<StoredFile> found;
    const std::string files = journal + "/" + kStoredFilesFolder;
    std::error_code failed;
    for (const fs::directory_entry& drive : fs::directory_iterator(files, failed)) {
        const std::string letter = drive.path().filename().string();
        // The one-letter test also leaves out "again", whose files have no path to report.
        if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0])) ||
            drive.is_symlink(failed) || !drive.is_directory(failed))
            continue;
        const std::string top = drive.path().string();
        for (auto walk = fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied, failed);
             walk != fs::recursive_directory_iterator(); walk.increment(failed)) {
            if (failed) break;
            // Only regular files: a link there could stand for a folder of
            // the journal swapped for one.
            if (!fs::is_regular_file(walk->symlink_status(failed))) continue;
            const std::string path = walk->path().string();
            const std::string leaf = walk->path().filename().string();
            if (leaf.rfind(".partial-", 0) == 0) continue;  // a copy cut short
            StoredFile file;
            file.stored = path.substr(journal.size() + 1);
            file.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
            file.belowRoot = path.substr(top.size() + 1);
            found.push_back(std::move(file));
        }
    }
    return found;
}

// Counts allocated blocks, not lengths, so a sparse file weighs what it occupies. st_blocks is in
// units of 512 bytes whatever the file system's block size. Links count as themselves, and a walk
// that fails partway returns the sum so far.
uint64_t JournalDiskUsage(const std::string& journal) {
    uint64_t bytes = 0;
    struct stat info {};
    if (lstat(journal.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
    bytes += static_cast<uint64_t>(info.st_blocks) * 512;
    std::error_code failed;
    for (auto walk = fs::recursive_directory_iterator(journal, fs::directory_options::skip_permission_denied, failed);
         walk != fs::recursive_directory_iterator(); walk.increment(failed)) {
        if (failed) break;
        if (lstat(walk->path().c_str(), &info) == 0) bytes += static_cast<uint64_t>(info.st_blocks) * 512;
    }
    return bytes;
}

// One decimal below 10, none from there on: 1536 gives "1.5 KiB" and 10240 gives "10 KiB". Sizes
// beyond the last unit stay in TiB.
std::string HumanSize(uint64_t bytes) {
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes) / 1024;
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < sizeof units / sizeof units[0]) {
        value /= 1024;
        unit++;
    }
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.1f %s" : "%.0f %s", value, units[unit]);
    return text;
}

}  // namespace cli
