// The computer the program runs on: a Windows machine image (a Wine prefix)
// with its drives, its file system as Windows sees it, and its host mode.
//
// Everything here speaks in Windows paths ("C:\WINDOWS\WIN.INI") and answers
// with DOS error codes, so that the platform modules (kernel, dos, win32,
// commdlg, ...) stay thin. Nothing a caller asks can reach a file outside the
// image's drives.
#ifndef QUARN_HOST_MACHINE_MACHINE_H
#define QUARN_HOST_MACHINE_MACHINE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// Which Windows the program finds.
enum class HostMode { Win31, WinNT, Win95 };

bool ParseHostMode(const std::string& name, HostMode* mode);
const char* HostModeName(HostMode mode);

// How the names of a path are matched against the disk.
//  Dos:   every component must be a legal 8.3 name and is matched against the
//         entries' short names (the DOS services).
//  Win32: a component matches an entry's long name or its short name.
// Both ignore letter case.
enum class NameMatch { Dos, Win32 };

// DOS attribute bits as the machine reports and stores them.
enum : unsigned {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
};

// DOS error codes.
enum : int {
    kOk = 0,
    kErrFileNotFound = 2,
    kErrPathNotFound = 3,
    kErrAccessDenied = 5,
    kErrCurrentDirectory = 16,
    // The entry lies on another file system mounted inside the drive (DOS
    // "not the same device"): it is not part of the image.
    kErrNotSameDevice = 17,
    kErrNoMoreFiles = 18,
    // The drive is one of the image's dosdevices links, left out (see
    // LeftOutDrives): what stands on it cannot be looked at (DOS "drive
    // not ready"), which is not to say it is not there.
    kErrNotReady = 21,
    // More than one entry answers to a name of the path (two Linux names
    // that differ only in letter case, or two long names with one short
    // name): nothing is read, changed or entered through it. The number is
    // DOS's "duplicate name".
    kErrAmbiguousName = 52,
};

// One entry of a directory.
struct DirEntry {
    std::string longName;   // the name as Windows shows it: the name on the
                            // disk, or its short name when no Windows file
                            // system can hold that (see WindowsNameOf)
    std::string hostName;   // the name as it stands on the Linux disk
    std::string shortName;  // its stable 8.3 name; a name that is already a
                            // legal 8.3 name is its own short name, in the
                            // case it has on the disk (Wine then reports no
                            // separate alternate name)
    unsigned attributes = 0;  // kAttr* bits; a link is never a directory
    uint64_t size = 0;
    int64_t modified = 0;   // Unix seconds
    bool isLink = false;
    // The file system it lay on when this run last looked at it (device and
    // mount id, as host/machine/mounts.h tells them), when that look said.
    bool mountKnown = false;
    uint64_t device = 0;
    uint64_t mountId = 0;
};

// The most a 16-bit program can address in a file: its offsets are LONG.
constexpr uint64_t kLargestOpenedFile = 0x7FFFFFFF;
// The most a whole-file read takes: far beyond any INI file (Windows 3.1
// reads at most 64 KB of one), small enough to hold in memory.
constexpr uint64_t kLargestWholeFile = 16u << 20;

// A Windows path resolved against the image.
struct Resolved {
    char drive = 0;            // 'A'..'Z'
    std::string hostPath;      // where it is (or would be) on the Linux disk
    std::string windowsPath;   // canonical: drive, colon, components as on disk
    std::string shortPath;     // the same with each found component's short name
    std::string fullPath;      // the absolute path as asked: drive, colon, the
                               // components as written after "." and ".."; set
                               // whenever the path could be parsed, even on error
    bool exists = false;       // the last component exists
    DirEntry entry;            // valid when exists
    bool isRoot = false;       // the root directory of a drive
};

class Registry;

class Machine {
public:
    // Opens the image at `prefix`: drive C: is prefix/drive_c, other drives come
    // from prefix/dosdevices/<letter>: links that resolve inside the image.
    // A drive may lead outside it only into (or below) one of `allowedOutside`.
    // A link whose directory is, lies inside or holds that of C: or of a
    // letter before it is no drive (see RefusedDrives): two letters for one
    // place would give one file two unrelated names.
    // Returns null with a message in `error` when the directory is missing,
    // has no drive_c, or its drive_c leads elsewhere (the message names the
    // link and its target).
    static std::unique_ptr<Machine> Open(const std::string& prefix, HostMode mode,
                                         std::string* error,
                                         const std::vector<std::string>& allowedOutside = {});

    const std::string& prefix() const;
    HostMode hostMode() const;

    // Maps a drive explicitly, whether or not its directory lies in the prefix
    // (used by tests).
    void MapDrive(char letter, const std::string& hostDir);
    // The mapped drives' letters, in order, and the host directory of one.
    std::vector<char> Drives() const;
    std::string DriveRoot(char letter) const;
    // One sentence per dosdevices link that Open did not map because it
    // overlaps another drive, naming the link and where it leads.
    const std::vector<std::string>& RefusedDrives() const;
    // Every dosdevices drive letter Open did not map, for whatever reason
    // (outside the image and not allowed, leading nowhere, overlapping
    // another drive), with a sentence that names the link and says why.
    struct LeftOutDrive {
        char letter;
        std::string why;
    };
    const std::vector<LeftOutDrive>& LeftOutDrives() const;

    // Host mode: what GetVersion, GetWinFlags, GetWindowsDirectory and
    // GetSystemDirectory report. The low word of Version() is the Windows
    // version (low byte major, high byte minor), the high word the DOS
    // version underneath (high byte major, low byte minor).
    uint32_t Version() const;
    uint32_t WinFlags() const;
    std::string WindowsDirectory() const;  // "C:\WINDOWS"
    std::string SystemDirectory() const;   // "C:\WINDOWS\SYSTEM" or "...\SYSTEM32"

    // Resolves a Windows path: absolute ("C:\A\B"), drive-relative ("C:B"),
    // rooted ("\A") or relative ("B") to the current drive and directory.
    // "." is dropped and ".." stops at the drive's root. Returns kOk and fills
    // `out` when every directory above the last component exists (the last
    // may be missing: see out->exists); kErrPathNotFound when a directory on
    // the way is missing, is a file or a link; kErrAccessDenied for a device
    // name or an unmapped drive; kErrFileNotFound never. The last name is
    // looked at on the disk again unless `lookAtLastName` is false: then an
    // entry this run has seen is taken as it saw it (how a path is spelled,
    // never what a change goes by).
    int Resolve(const std::string& windowsPath, NameMatch match, Resolved* out, bool lookAtLastName = true) const;

    // The entries of a directory, without "." and "..", in a stable order.
    int List(const Resolved& directory, std::vector<DirEntry>* entries) const;
    // The same with only their names; Refresh reads each one when it is used.
    int ListNames(const Resolved& directory, std::vector<DirEntry>* entries) const;

    // File operations on resolved entries. Each returns a DOS error code.
    int GetAttributes(const Resolved& path, unsigned* attributes) const;
    // The hidden and system bits kept in the entry's user.DOSATTRIB alone,
    // without the hidden bit a dot name has anyway; 0 when none are kept.
    unsigned StoredDosBits(const Resolved& path) const;
    int SetAttributes(const Resolved& path, unsigned attributes);
    int DeleteFile(const Resolved& path);       // fails on a read-only file
    int RemoveDirectory(const Resolved& path);  // empty directories only, never a root
    int CreateDirectory(const Resolved& path);

    // Whole-file reading and writing, for the profile functions and tests.
    // ReadFile takes at most kLargestWholeFile bytes (kErrAccessDenied for a
    // larger file). WriteFile replaces the file atomically (temporary file,
    // flush, rename) and keeps its attributes.
    // The temporary file is named kWriteTemporaryPrefix and six characters.
    int ReadFile(const Resolved& path, std::string* content) const;
    int WriteFile(const Resolved& path, const std::string& content);
    // The same for a file written many times in a row (an INI file): while
    // the machine writes back later (write_back.h), the new content is kept
    // and read from memory until WriteBack, which writes it whole.
    int WriteFileLater(const Resolved& path, const std::string& content);
    // Writes every file and hive kept changed in memory; false when one could
    // not be written (noted in the change record, said in `failures`).
    bool WriteBack(std::vector<std::string>* failures);
    static constexpr char kWriteTemporaryPrefix[] = ".quarn-write-";

    // Opens an existing regular file of at most kLargestOpenedFile bytes for
    // reading; returns a host file descriptor or -1. Opening never waits: a
    // FIFO, device or directory in the file's place is -1 at once. A link is
    // followed only when its target is a file inside the drives.
    int OpenForReading(const Resolved& path) const;
    // Opens an existing file for writing (and reading, when asked), without
    // truncating it; -1 for a read-only file, a directory, a link or anything
    // but a regular file.
    int OpenForWriting(const Resolved& path, bool alsoRead) const;

    // Reads one entry of `directory` again by its long name; false when it
    // has gone since it was listed.
    bool Refresh(const Resolved& directory, DirEntry* entry) const;
    // A search hands out the entry Refresh has just looked at, or the one
    // `path` resolved to: the calls on it that come next go by that look
    // (DirectoryCache::HandOut).
    void HandedOut(const Resolved& path) const;

    // How many times a directory's names were read from the disk (by the
    // cache, which reads each once and keeps it, directory_cache.h, and
    // past it); it only grows.
    size_t DirectoryReads() const;

    // The current drive and, per drive, the current directory (in the form
    // it was set, without a trailing backslash except at the root).
    char CurrentDrive() const;
    std::string CurrentDirectory(char drive) const;  // "C:\" or "C:\APP"
    int ChangeDirectory(const std::string& windowsPath, NameMatch match);
    void SetCurrentDrive(char drive);

    // The Windows path of a Linux path inside one of the drives; false when
    // it lies outside them.
    bool WindowsPathOf(const std::string& linuxPath, std::string* windowsPath) const;

    // The registry kept in the image's hives (system.reg, user.reg,
    // userdef.reg); each hive is read when first used.
    Registry& registry() const;

    ~Machine();

private:
    Machine();
    int Write(const Resolved& path, const std::string& content, bool later);
    int WriteOnDisk(const std::string& hostPath, const std::string& content) const;
    // Files kept for write-back go to the disk before anything else touches
    // their directories, so the disk and the machine never disagree there.
    bool WritePendingFiles(std::vector<std::string>* failures) const;
    struct State;
    std::unique_ptr<State> state_;
};

// The stable 8.3 short name of a name on the Linux disk (UTF-8), as Wine
// forms it.
std::string ShortNameOf(const std::string& longName);
// True when `name` is already a legal 8.3 name.
bool IsLegal83(const std::string& name);
// The name an entry of the Linux disk shows in Windows paths and listings:
// its own, or its short name when it holds what a Windows name cannot
// (\ / : * ? " < > |, a control character) or ends in a dot or a blank,
// which Windows would drop. Such a name, pasted into a path, would name
// nothing or something else (x\..\..\windows); the short name leads back
// to the entry itself.
// The name is shown in the ANSI code page (host/machine/codepage.h); one
// that is not valid UTF-8 or holds a character the code page has not is
// shown by its short name too.
std::string WindowsNameOf(const std::string& hostName);
// The name on the Linux disk of a name the program gives (ANSI).
std::string HostNameOf(const std::string& windowsName);

// The machine the platform functions act on; null until one is installed.
Machine* CurrentMachine();
void SetCurrentMachine(std::unique_ptr<Machine> machine);

}  // namespace host

#endif
