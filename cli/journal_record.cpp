/*
 * Turns changes into journal text and back, and takes single changes back on the image.
 * FormatRecord puts a record's bytes ahead of its change line; ReadRecords holds them by sequence
 * number until that line comes. UndoRecord sends registry kinds to UndoRegistry and the others,
 * through an UndoPlace, to UndoFile. Both compare what stands now with what the record says. The
 * `finished` flag matters to several cases: in a run that was killed, a recorded change may not
 * have been made.
 */
#include "cli/journal_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "cli/journal_files.h"
#include "cli/journal_read.h"
#include "cli/journal_store.h"
#include "cli/undo_place.h"
#include "host/machine/registry.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// The kinds ReadRecords knows by name: a kind left out here would be written by FormatRecord and
// then dropped on reading.
constexpr host::ChangeKind kKinds[] = {
    host::ChangeKind::DeleteFile, host::ChangeKind::RemoveDirectory, host::ChangeKind::CreateDirectory,
    host::ChangeKind::SetAttributes, host::ChangeKind::WriteFile, host::ChangeKind::CreateKey,
    host::ChangeKind::DeleteKey, host::ChangeKind::SetValue, host::ChangeKind::DeleteValue,
};

// Empty fields are kept, so "a", two tabs and "b" give three fields. ReadRecords finds fields by
// position and tells lines apart by their count, which rests on this.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// A write killed before its rename leaves its temporary file beside the
// file it was writing; only such writes make files of that name.
// An undo killed while it put a file back leaves its own temporary file so.
constexpr const char kUndoTemporaryPrefix[] = ".quarn-undo-";

void RemoveLeftovers(const std::string& hostPath, const std::string& prefix) {
    const fs::path directory = fs::path(hostPath).parent_path();
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, failed)) {
        const std::string name = entry.path().filename().string();
        // The six are the characters mkostemp puts in place of XXXXXX: with the 12 of
        // .quarn-undo-, a name of 18 characters matches, while .quarn-undo-notes, with 17, is left
        // alone.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (entry.is_symlink(failed) || !entry.is_regular_file(failed)) continue;
        fs::remove(entry.path(), failed);
    }
}

// Once per directory and undo: what an earlier undo, killed, left there.
void RemoveLeftoverRestores(const std::string& hostPath) {
    // Directories are told apart by device and inode, so that two spellings of one path are swept
    // once. The set lasts as long as the process.
    static std::set<std::pair<dev_t, ino_t>> swept;
    struct stat directory {};
    if (stat(fs::path(hostPath).parent_path().c_str(), &directory) != 0) return;
    if (!swept.insert({directory.st_dev, directory.st_ino}).second) return;
    RemoveLeftovers(hostPath, kUndoTemporaryPrefix);
}

// Sets the permission bits of the entry itself, never of what a link there
// leads to, and never of a file with another link (another name, perhaps
// outside the image, would change with it).
bool SetModeOf(const std::string& hostPath, uint32_t mode) {
    struct stat info {};
    if (lstat(hostPath.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return false;
    if (S_ISREG(info.st_mode) && info.st_nlink > 1) return false;
    if ((info.st_mode & 07777) == (mode & 07777)) return true;
    return fchmodat(AT_FDCWD, hostPath.c_str(), mode & 07777, AT_SYMLINK_NOFOLLOW) == 0;
}

// The bytes of a regular file, read without following a link or waiting.
bool ReadRegularFile(const std::string& hostPath, std::string* bytes) {
    std::string ignored;
    return ReadJournalFile(hostPath, host::kLargestWholeFile, bytes, &ignored);
}

// A file that stands where the record's file was is the record's own when
// it has its size, time and bytes: an earlier undo, cut short, put it back.
bool IsPutBackAlready(const JournalRecord& record, const struct stat& info) {
    if (!record.hasOldBytes || !S_ISREG(info.st_mode) || !S_ISREG(record.mode)) return false;
    if (static_cast<uint64_t>(info.st_size) != record.oldBytes.size() || info.st_mtim.tv_sec != record.mtime ||
        info.st_mtim.tv_nsec != record.mtimeNs)
        return false;
    std::string now;
    return ReadRegularFile(record.hostPath, &now) && now == record.oldBytes;
}

// Takes the attribute away when the record had none, so that one the run set does not stay.
void RestoreDosAttribute(const JournalRecord& record) {
    if (record.hasDosAttribute)
        lsetxattr(record.hostPath.c_str(), kDosAttribName, record.dosAttribute.data(), record.dosAttribute.size(), 0);
    else
        lremovexattr(record.hostPath.c_str(), kDosAttribName);
}

// A file with the recorded bytes, mode, attribute and time, made beside the
// target and then put in place: `replace` renames it over what stands
// there, otherwise it is linked in only where nothing stands.
bool PutFileBack(const JournalRecord& record, const std::string& bytes, bool replace, std::string* why) {
    const std::string directory = fs::path(record.hostPath).parent_path().string();
    std::string temporary = directory + "/" + kUndoTemporaryPrefix + "XXXXXX";
    // A file with no name until it is linked in, where the file system
    // allows: a kill leaves nothing behind.
    int fd = replace ? -1 : open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // linkat cannot take the place of an existing name, so a replacing write uses a named
    // temporary that rename can swap in. A file system that refuses O_TMPFILE ends up on the same
    // path.
    const bool unnamed = fd >= 0;
    if (!unnamed) fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *why = "its directory cannot take it";
        return false;
    }
    bool ok = WriteAll(fd, bytes) && fchmod(fd, record.mode & 07777) == 0;
    if (record.hasDosAttribute)
        fsetxattr(fd, kDosAttribName, record.dosAttribute.data(), record.dosAttribute.size(), 0);
    // Set after the bytes, as writing moves the time; the access time is left out.
    // IsPutBackAlready knows a restored file by this time, to the nanosecond.
    const timespec times[2] = {{0, UTIME_OMIT}, {record.mtime, record.mtimeNs}};
    futimens(fd, times);
    // Flushed before the file gets its name, so that after a crash the name does not lead to half
    // a file. fsync runs even when an earlier step failed.
    ok = fsync(fd) == 0 && ok;
    if (unnamed) {
        // An unnamed file has no path to link from; its entry in /proc/self/fd is a link, which
        // AT_SYMLINK_FOLLOW follows to the open file itself.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        ok = ok && linkat(AT_FDCWD, self.c_str(), AT_FDCWD, record.hostPath.c_str(), AT_SYMLINK_FOLLOW) == 0;
        // close may change errno, and the reason given below is chosen by it.
        const int failure = errno;
        close(fd);
        errno = failure;
    } else {
        if (close(fd) != 0) ok = false;
        if (ok && replace) ok = rename(temporary.c_str(), record.hostPath.c_str()) == 0;
        else if (ok) ok = link(temporary.c_str(), record.hostPath.c_str()) == 0;
        const int failure = errno;
        // link leaves the temporary as a second name of the restored file, so it goes even on
        // success; after a rename that worked, the name is gone already.
        if (!replace || !ok) unlink(temporary.c_str());
        errno = failure;
    }
    if (!ok) *why = errno == EEXIST ? "it was made again since" : "it cannot be written";
    FlushDirectoryOf(record.hostPath);
    return ok;
}

bool Exists(const std::string& hostPath, struct stat* info) { return lstat(hostPath.c_str(), info) == 0; }

// A file with more than one link: its mode and attribute are those of its
// other names too, which may lie outside the image; they are never changed.
bool SharesItsInode(const struct stat& info) { return !S_ISDIR(info.st_mode) && info.st_nlink > 1; }

// A deleted file the journal kept: put back where nothing stands. One that
// stands in its place while the journal no longer holds it was put back
// already (by an undo cut short).
UndoResult UndoStoredFile(const JournalRecord& record, bool finished, bool present, const std::string& journal,
                          std::string* why) {
    struct stat kept {};
    const bool held = lstat((journal + "/" + record.stored).c_str(), &kept) == 0;
    if (present) {
        // Not held: an earlier undo put it back. Not finished: the run may have been stopped
        // before it moved the file. Just a finished run with the file still in the journal shows
        // that something new stands here.
        if (!held || !finished) return UndoResult::NothingToDo;
        *why = "it was made again since";
        return UndoResult::Skipped;
    }
    if (!held) {
        if (S_ISLNK(record.mode) && symlink(record.linkTarget.c_str(), record.hostPath.c_str()) == 0)
            return UndoResult::Done;
        // Never kept: the run was stopped before the file went.
        if (!finished) return UndoResult::NothingToDo;
        *why = "the journal has lost it";
        return UndoResult::Skipped;
    }
    bool copied = false;
    int failure = PutStoredFileBack(journal, record.stored, record.hostPath, &copied);
    if (failure == ENOENT) {
        // Its directory went too, and that removal's record was lost (a
        // power loss): the journal's folder of the file says it was there.
        std::error_code made;
        fs::create_directories(fs::path(record.hostPath).parent_path(), made);
        failure = PutStoredFileBack(journal, record.stored, record.hostPath, &copied);
    }
    if (failure == 0) return UndoResult::Done;
    *why = failure == EEXIST ? "it was made again since" : std::string("it cannot be put back: ") + std::strerror(failure);
    return UndoResult::Skipped;
}

// The delete, remove and attribute cases read `finished` alike. Where the image does not fit the
// record, a finished run means that it was changed since, so the change is skipped; in an
// unfinished run the change may not have been made, so there is nothing to do. What stands at the
// path is looked at once, before the switch, without following a link.
UndoResult UndoFile(const JournalRecord& record, bool finished, const std::string& journal, std::string* why) {
    struct stat info {};
    const bool present = Exists(record.hostPath, &info);
    switch (record.kind) {
    case host::ChangeKind::DeleteFile: {
        if (!record.existed) return UndoResult::NothingToDo;
        if (!record.stored.empty()) return UndoStoredFile(record, finished, present, journal, why);
        // Asked before the plain test for something standing there, or a file that an undo cut
        // short had restored would be reported as made again since.
        if (present && IsPutBackAlready(record, info)) return UndoResult::NothingToDo;
        if (present) {
            *why = "it was made again since";
            return finished ? UndoResult::Skipped : UndoResult::NothingToDo;
        }
        if (S_ISLNK(record.mode)) {
            if (symlink(record.linkTarget.c_str(), record.hostPath.c_str()) != 0) {
                *why = "the link cannot be made";
                return UndoResult::Skipped;
            }
            return UndoResult::Done;
        }
        if (!record.hasOldBytes) {
            *why = "the journal has lost its bytes";
            return UndoResult::Skipped;
        }
        return PutFileBack(record, record.oldBytes, false, why) ? UndoResult::Done : UndoResult::Skipped;
    }
    case host::ChangeKind::RemoveDirectory:
        if (!record.existed) return UndoResult::NothingToDo;
        // A directory stands there again (put back by an undo cut short, or
        // made since): what it held comes back with the older changes.
        if (present && S_ISDIR(info.st_mode)) return UndoResult::NothingToDo;
        if (present) {
            *why = "it was made again since";
            return finished ? UndoResult::Skipped : UndoResult::NothingToDo;
        }
        // The umask may take bits from mkdir's mode, so the directory starts closed to others and
        // SetModeOf then sets the recorded bits: 040755 gives 0755.
        if (mkdir(record.hostPath.c_str(), 0700) != 0 || !SetModeOf(record.hostPath, record.mode)) {
            *why = "it cannot be made";
            return UndoResult::Skipped;
        }
        RestoreDosAttribute(record);
        return UndoResult::Done;
    case host::ChangeKind::CreateDirectory:
        if (!present) return UndoResult::NothingToDo;
        // rmdir refuses a directory that holds anything, so what was added since is kept. With
        // changes undone newest first, what the run itself put there has had its turn already.
        if (!S_ISDIR(info.st_mode) || rmdir(record.hostPath.c_str()) != 0) {
            *why = "it holds something now";
            return UndoResult::Skipped;
        }
        return UndoResult::Done;
    case host::ChangeKind::SetAttributes:
        if (!present || S_ISLNK(info.st_mode)) {
            *why = "it is gone";
            return finished ? UndoResult::Skipped : UndoResult::NothingToDo;
        }
        if (SharesItsInode(info)) {
            *why = "it has more than one link, and its other names share its mode";
            return UndoResult::Skipped;
        }
        SetModeOf(record.hostPath, record.mode);
        RestoreDosAttribute(record);
        return UndoResult::Done;
    case host::ChangeKind::WriteFile: {
        // Comes first, as a write that was killed may leave a temporary even where the target
        // itself needs nothing done.
        RemoveLeftoverWrites(record.hostPath);
        std::string now;
        const bool readable = present && S_ISREG(info.st_mode) && ReadRegularFile(record.hostPath, &now);
        const std::string& written = record.newBytes;
        const std::string& old = record.oldBytes;
        // When the run wrote the bytes that were there already, both states look the same: the
        // last part sends that case to the branch below, which leaves the content alone. With old
        // "A" and new "B", a file holding B is put back to A, one holding A keeps its content, and
        // one holding C is skipped.
        if (readable && now == written && !(record.existed && now == old)) {
            if (!record.existed) {
                unlink(record.hostPath.c_str());
                FlushDirectoryOf(record.hostPath);
                return UndoResult::Done;
            }
            return PutFileBack(record, old, true, why) ? UndoResult::Done : UndoResult::Skipped;
        }
        if (record.existed && readable && now == old) {
            // The content is back (or never went); give its identity back too,
            // unless other names share it.
            if (SharesItsInode(info)) return UndoResult::NothingToDo;
            SetModeOf(record.hostPath, record.mode);
            RestoreDosAttribute(record);
            return UndoResult::NothingToDo;
        }
        if (!record.existed && !present) return UndoResult::NothingToDo;
        *why = "it was changed since";
        return UndoResult::Skipped;
    }
    default:
        return UndoResult::NothingToDo;
    }
}

// "HKEY_LOCAL_MACHINE\Software\X" -> the root and "Software\X".
bool SplitKeyPath(const std::string& path, host::RegistryRoot* root, std::string* below) {
    struct Name {
        const char* text;
        host::RegistryRoot root;
    };
    static const Name names[] = {{"HKEY_LOCAL_MACHINE", host::RegistryRoot::LocalMachine},
                                 {"HKEY_CURRENT_USER", host::RegistryRoot::CurrentUser},
                                 {"HKEY_USERS", host::RegistryRoot::Users}};
    for (const Name& name : names) {
        const std::string text = name.text;
        if (path.rfind(text, 0) != 0) continue;
        // The name must end at a backslash or at the end of the path: HKEY_USERS\A gives A,
        // HKEY_USERS alone gives an empty rest, and HKEY_USERSX\A is refused.
        if (path.size() > text.size() && path[text.size()] != '\\') continue;
        *root = name.root;
        *below = path.size() > text.size() ? path.substr(text.size() + 1) : std::string();
        return true;
    }
    return false;
}

// "x4142" -> "AB"
std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Starts past the x, which keeps an empty name visible as a word of its own when RecreateTree
    // splits a line at spaces. For x4142, i is 1 for 41 and 3 for 42, and at 5 the loop ends.
    for (size_t i = 1; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    return bytes;
}

// Makes a deleted key again with the values and subkeys it had.
bool RecreateTree(host::Registry& registry, host::RegistryRoot root, const std::string& below,
                  const std::string& description) {
    host::RegistryKey key;
    if (registry.CreateKey(host::Registry::Root(root), below, &key) != host::kRegOk) return false;
    // Values listed before the first K line belong to the deleted key itself. A later V goes to
    // the subkey of the K line before it, and K names count from the deleted key, not from the
    // last subkey: "K x41" then "V x42 4 x0100" sets B, type 4, two bytes, in subkey A.
    host::RegistryKey current = key;
    std::istringstream lines(description);
    std::string line;
    bool ok = true;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string tag, first, type, data;
        fields >> tag >> first;
        if (tag == "K") {
            ok = registry.CreateKey(key, FromHex(first), &current) == host::kRegOk && ok;
        } else if (tag == "V") {
            fields >> type >> data;
            ok = registry.SetValue(current, FromHex(first), static_cast<uint32_t>(std::strtoul(type.c_str(), nullptr, 10)),
                                   FromHex(data)) == host::kRegOk &&
                 ok;
        }
    }
    return ok;
}

UndoResult UndoRegistry(const JournalRecord& record, bool finished, host::Machine& machine, std::string* why) {
    host::RegistryRoot root;
    std::string below;
    if (!SplitKeyPath(record.path, &root, &below)) {
        *why = "not a key this registry keeps";
        return UndoResult::Skipped;
    }
    host::Registry& registry = machine.registry();
    host::RegistryKey key;
    const bool keyPresent = registry.OpenKey(host::Registry::Root(root), below, &key) == host::kRegOk;
    const std::string& old = record.oldBytes;
    const std::string& written = record.newBytes;
    switch (record.kind) {
    case host::ChangeKind::CreateKey: {
        if (!keyPresent) return UndoResult::NothingToDo;
        host::RegistryKeyInfo info;
        // With changes undone newest first, the run's own values and subkeys have had their turn
        // already; what is still in the key would be lost with it, so the key stays.
        if (registry.QueryInfo(key, &info) != host::kRegOk || info.subkeys > 0 || info.values > 0) {
            *why = "it holds something now";
            return UndoResult::Skipped;
        }
        return registry.DeleteKey(key, "") == host::kRegOk ? UndoResult::Done : UndoResult::Skipped;
    }
    case host::ChangeKind::DeleteKey:
        if (keyPresent) {
            *why = "it was made again since";
            return finished ? UndoResult::Skipped : UndoResult::NothingToDo;
        }
        if (!RecreateTree(registry, root, below, old)) {
            *why = registry.LastFailure().empty() ? "it cannot be made" : registry.LastFailure();
            return UndoResult::Skipped;
        }
        return UndoResult::Done;
    case host::ChangeKind::SetValue:
    case host::ChangeKind::DeleteValue: {
        uint32_t type = 0;
        std::string now;
        const bool present = keyPresent && registry.QueryValue(key, record.valueName, &type, &now) == host::kRegOk;
        const bool isNew = record.kind == host::ChangeKind::SetValue ? present && type == record.newType && now == written
                                                                      : !present;
        // Type and bytes must both match, so the same bytes under another type count as a change
        // made since. isOld is asked before isNew: where the run wrote the value that was there
        // already, both are true and nothing needs doing.
        const bool isOld = record.hadOld ? present && type == record.oldType && now == old : !present;
        if (isOld) return UndoResult::NothingToDo;
        if (!isNew) {
            *why = "it was changed since";
            return UndoResult::Skipped;
        }
        // Reached without a key just for a deleted value: a set value counts as new when it is
        // present, which needs its key. The key is made again to hold the old value.
        if (!keyPresent && registry.CreateKey(host::Registry::Root(root), below, &key) != host::kRegOk) {
            *why = "its key cannot be made";
            return UndoResult::Skipped;
        }
        const int result = record.hadOld ? registry.SetValue(key, record.valueName, record.oldType, old)
                                         : registry.DeleteValue(key, record.valueName);
        if (result != host::kRegOk) {
            *why = registry.LastFailure().empty() ? "it cannot be written" : registry.LastFailure();
            return UndoResult::Skipped;
        }
        return UndoResult::Done;
    }
    default:
        return UndoResult::NothingToDo;
    }
}

// The drives' roots as the disk has them, read once per machine.
const std::vector<std::string>& RealDriveRoots(const host::Machine& machine) {
    static const host::Machine* readFor = nullptr;
    static std::vector<std::string> roots;
    if (readFor != &machine) {
        readFor = &machine;
        roots.clear();
        std::error_code failed;
        for (char letter : machine.Drives())
            roots.push_back(fs::weakly_canonical(machine.DriveRoot(letter), failed).string());
    }
    return roots;
}

}  // namespace

void RemoveLeftoverWrites(const std::string& hostPath) {
    RemoveLeftovers(hostPath, host::Machine::kWriteTemporaryPrefix);
}

// Undo writes only inside the image's drives.
bool InsideDrives(const std::string& hostPath, const host::Machine& machine) {
    std::error_code failed;
    const std::string parent = fs::weakly_canonical(fs::path(hostPath).parent_path(), failed).string();
    // The slash added to the root keeps a neighbour out: with the root /img/drive_c, the parent
    // /img/drive_c/a is inside and /img/drive_c2 is not. Just the parent was resolved, so a link
    // standing at the path itself is judged by where it stands.
    for (const std::string& root : RealDriveRoots(machine))
        if (parent == root || parent.rfind(root + "/", 0) == 0) return true;
    return false;
}

// True for the four registry kinds and for WriteFile. IsAsBefore can compare values and written
// files but not whole keys, so for CreateKey and DeleteKey it answers false.
bool WrittenBackLater(host::ChangeKind kind) {
    return kind == host::ChangeKind::CreateKey || kind == host::ChangeKind::DeleteKey || IsValueKind(kind) ||
           kind == host::ChangeKind::WriteFile;
}

// Compares content, type and presence, not a file's mode or time. False also means that it could
// not be shown: a path under no known root, old bytes the record lacks, or a file that cannot be
// read.
bool IsAsBefore(const JournalRecord& record, host::Machine& machine) {
    if (IsValueKind(record.kind)) {
        host::RegistryRoot root;
        std::string below;
        if (!SplitKeyPath(record.path, &root, &below)) return false;
        host::Registry& registry = machine.registry();
        host::RegistryKey key;
        uint32_t type = 0;
        std::string now;
        const bool present = registry.OpenKey(host::Registry::Root(root), below, &key) == host::kRegOk &&
                             registry.QueryValue(key, record.valueName, &type, &now) == host::kRegOk;
        return record.hadOld ? present && type == record.oldType && now == record.oldBytes : !present;
    }
    if (record.kind == host::ChangeKind::WriteFile) {
        struct stat info {};
        const bool present = lstat(record.hostPath.c_str(), &info) == 0;
        if (!record.existed) return !present;
        std::string now;
        return present && S_ISREG(info.st_mode) && record.hasOldBytes && ReadWhole(record.hostPath, &now) &&
               now == record.oldBytes;
    }
    return false;
}

// Keeps tabs and line ends out of fields, since these part the fields and records. The backslash
// is doubled so that Unescape can tell it from an escape: C:\temp is written C:\\temp, or its \t
// would read back as a tab.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // A character other than t, n or r stands for itself, which also turns a doubled backslash
        // back into one.
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

bool IsValueKind(host::ChangeKind kind) {
    return kind == host::ChangeKind::SetValue || kind == host::ChangeKind::DeleteValue;
}

std::string FormatRecord(const JournalRecord& r) {
    std::string text;
    // The bytes go in raw, led by their length: three old bytes of record 7 give the fields blob,
    // 7, old, 3, then the bytes and a newline. They come before the change line, so a line that
    // reached the disk has its bytes ahead of it.
    if (r.hasOldBytes) text += "blob\t" + std::to_string(r.sequence) + "\told\t" + std::to_string(r.oldBytes.size()) + "\n" + r.oldBytes + "\n";
    if (r.hasNewBytes) text += "blob\t" + std::to_string(r.sequence) + "\tnew\t" + std::to_string(r.newBytes.size()) + "\n" + r.newBytes + "\n";
    std::string line = "change";
    // ReadRecords takes these by position, so their order is the file's format: the word change
    // and 15 fields make 16, and a stored name makes 17.
    for (const std::string& field :
         {std::to_string(r.sequence), std::string(host::ChangeKindName(r.kind)), Escape(r.path), Escape(r.hostPath),
          Escape(r.valueName), std::string(r.existed ? "1" : "0"), std::to_string(r.mode),
          std::string(r.hasDosAttribute ? "1" : "0"), Escape(r.dosAttribute), Escape(r.linkTarget),
          std::to_string(r.mtime), std::to_string(r.mtimeNs), std::string(r.hadOld ? "1" : "0"),
          std::to_string(r.oldType), std::to_string(r.newType)})
        line += "\t" + field;
    if (!r.stored.empty()) line += "\t" + Escape(r.stored);
    return text + line + "\n";
}

bool ReadRecords(const std::string& path, std::vector<JournalRecord>* records, std::map<int, int>* results) {
    std::string text, error;
    if (!ReadJournalFile(path, kLargestChanges, &text, &error)) return false;
    records->clear();
    results->clear();
    std::map<int, JournalRecord> bytes;  // blobs waiting for their record
    size_t start = 0;
    // A last line without its newline was cut short and is not read.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::vector<std::string> f = SplitTabs(text.substr(start, end - start));
        if (f.size() == 4 && f[0] == "blob") {
            const size_t length = std::strtoull(f[3].c_str(), nullptr, 10);
            if (length > text.size() - end - 1) break;  // cut short by a kill
            JournalRecord& waiting = bytes[std::atoi(f[1].c_str())];
            const std::string blob = text.substr(end + 1, length);
            if (f[2] == "old") {
                waiting.hasOldBytes = true;
                waiting.oldBytes = blob;
            } else {
                waiting.hasNewBytes = true;
                waiting.newBytes = blob;
            }
            // Jumps over the bytes, which may hold newlines or text that looks like a record. With
            // a header newline at 12 and a length of 3, the bytes are 13 to 15, end becomes 16 and
            // the next line starts at 17.
            end += length + 1;  // the bytes and the newline after them
            continue;
        }
        if (f.size() == 3 && f[0] == "done") {
            (*results)[std::atoi(f[1].c_str())] = std::atoi(f[2].c_str());
            continue;
        }
        if ((f.size() != 16 && f.size() != 17) || f[0] != "change") continue;
        JournalRecord r;
        r.sequence = std::atoi(f[1].c_str());
        bool known = false;
        for (host::ChangeKind kind : kKinds)
            if (f[2] == host::ChangeKindName(kind)) {
                r.kind = kind;
                known = true;
            }
        if (!known) continue;
        r.path = Unescape(f[3]);
        r.hostPath = Unescape(f[4]);
        // One bad path fails the whole journal, while an unknown kind or a bad stored name drops
        // just its own record.
        if (!IsCleanRecordedPath(r.hostPath)) return false;
        r.valueName = Unescape(f[5]);
        r.existed = f[6] == "1";
        r.mode = static_cast<uint32_t>(std::strtoul(f[7].c_str(), nullptr, 10));
        r.hasDosAttribute = f[8] == "1";
        r.dosAttribute = Unescape(f[9]);
        r.linkTarget = Unescape(f[10]);
        r.mtime = std::strtoll(f[11].c_str(), nullptr, 10);
        r.mtimeNs = std::strtoll(f[12].c_str(), nullptr, 10);
        r.hadOld = f[13] == "1";
        r.oldType = static_cast<uint32_t>(std::strtoul(f[14].c_str(), nullptr, 10));
        r.newType = static_cast<uint32_t>(std::strtoul(f[15].c_str(), nullptr, 10));
        if (f.size() == 17) {
            r.stored = Unescape(f[16]);
            if (!IsStoredName(r.stored)) continue;  // names nothing the journal keeps
        }
        if (auto found = bytes.find(r.sequence); found != bytes.end()) {
            r.hasOldBytes = found->second.hasOldBytes;
            r.oldBytes = std::move(found->second.oldBytes);
            r.hasNewBytes = found->second.hasNewBytes;
            r.newBytes = std::move(found->second.newBytes);
            // Each entry serves one record: its bytes were moved out, so a second record of the
            // same number must not find it.
            bytes.erase(found);
        }
        records->push_back(std::move(r));
    }
    return true;
}

UndoResult UndoRecord(const JournalRecord& record, bool finished, host::Machine& machine, const std::string& journal,
                      std::string* why) {
    switch (record.kind) {
    case host::ChangeKind::CreateKey:
    case host::ChangeKind::DeleteKey:
    case host::ChangeKind::SetValue:
    case host::ChangeKind::DeleteValue:
        return UndoRegistry(record, finished, machine, why);
    default: {
        // Through a handle on its directory, opened without following a link.
        UndoPlace place;
        const bool makeMissing = record.kind == host::ChangeKind::DeleteFile && !record.stored.empty();
        if (!place.Open(record.hostPath, machine, makeMissing, why)) return UndoResult::Skipped;
        // The copy's path leads through the handle, so UndoFile's calls reach the directory that
        // was opened, even if the recorded path has come to lead elsewhere. `place` has to live
        // until UndoFile returns.
        JournalRecord there = record;
        there.hostPath = place.path();
        RemoveLeftoverRestores(there.hostPath);
        return UndoFile(there, finished, journal, why);
    }
    }
}

bool HiveUnwritten(const std::string& keyPath, host::Machine& machine) {
    host::RegistryRoot root;
    std::string below;
    // A path under none of the known roots gives false without asking the registry.
    return SplitKeyPath(keyPath, &root, &below) && machine.registry().Unwritten(host::Registry::Root(root), below);
}

}  // namespace cli
