#include "cli/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "cli/journal_directory.h"
#include "cli/journal_files.h"
#include "cli/journal_read.h"
#include "cli/journal_record.h"
#include "cli/journal_store.h"
#include "cli/undo_place.h"
#include "cli/undo_preview.h"
#include "cli/undo_progress.h"
#include "cli/run_listeners.h"
#include "host/machine/changes.h"
#include "host/machine/disk.h"
#include "host/machine/overlay.h"
#include "host/machine/registry.h"
#include "host/machine/write_back.h"
#include "host/api/shared_dlls.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// Writes a new file and flushes it and its directory to the disk. It is
// written beside its place and then renamed there, so that a run killed on
// the way leaves it whole or not at all: never a description without the
// image it names, nor half a copy of the log.
bool WriteDurably(const std::string& path, const std::string& bytes) {
    const std::string part = path + ".part";
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    if (close(fd) != 0 || !ok || rename(part.c_str(), path.c_str()) != 0) {
        unlink(part.c_str());
        return false;
    }
    FlushDirectoryOf(path);
    return true;
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// What the disk holds at a host path, as far as taking a change back needs.
void ReadFileState(const std::string& hostPath, JournalRecord* record) {
    struct stat info {};
    if (lstat(hostPath.c_str(), &info) != 0) return;
    record->existed = true;
    record->mode = info.st_mode;
    record->mtime = info.st_mtim.tv_sec;
    record->mtimeNs = info.st_mtim.tv_nsec;
    if (S_ISLNK(info.st_mode)) {
        std::error_code failed;
        record->linkTarget = fs::read_symlink(hostPath, failed).string();
        return;
    }
    char value[256];
    const ssize_t length = getxattr(hostPath.c_str(), kDosAttribName, value, sizeof value);
    if (length > 0) {
        record->hasDosAttribute = true;
        record->dosAttribute.assign(value, static_cast<size_t>(length));
    }
}

// When the journal's records and copies are put on the disk: a flush
// covers many records, and comes at least once a second and once for each
// 64 MiB of copies (and before a hive or whole file of the image is
// written, and at the end).
constexpr uint64_t kCopiedBytesPerFlush = 64u << 20;
constexpr long kMillisecondsPerFlush = 1000;

long MillisecondsNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

struct Journal final : host::ChangeObserver {
    std::string directory;
    int changesFd = -1;
    int sequence = 0;
    bool healthy = true;
    bool logCopied = false;
    int lastFinished = 0;
    std::string pendingResults;  // results and moved files' records not yet written
    FileStore store;
    int unflushed = 0;
    long lastFlush = 0;
    std::string lastDirectory;  // of the last deleted file, and its device
    dev_t lastDevice = 0;
    std::string logPath, title;  // as the program read them

    void Reset(const std::string& journalDirectory) {
        if (changesFd >= 0) close(changesFd);
        store.Close();
        directory = journalDirectory;
        changesFd = -1;
        sequence = 0;
        healthy = true;
        logCopied = false;
        logPath.clear();
        title.clear();
        lastFinished = 0;
        pendingResults.clear();
        unflushed = 0;
        lastFlush = MillisecondsNow();
        lastDirectory.clear();
        lastDevice = 0;
    }

    // Records and copies written so far reach the disk.
    bool Flush() {
        if (changesFd < 0) return false;
        if (!pendingResults.empty()) {
            WriteAll(changesFd, pendingResults);
            pendingResults.clear();
        }
        const bool copies = store.FlushCopies();
        const bool records = fdatasync(changesFd) == 0;
        unflushed = 0;
        lastFlush = MillisecondsNow();
        return copies && records;
    }

    bool FlushWhenDue() {
        ++unflushed;
        if (store.CopiedSinceFlush() < kCopiedBytesPerFlush && MillisecondsNow() - lastFlush < kMillisecondsPerFlush)
            return true;
        return Flush();
    }

    // Written before the change is made (with the results waiting), so that
    // a killed run has it; on the disk by the next flush.
    bool Append(const std::string& text) {
        if (changesFd < 0) return false;
        pendingResults += text;
        const bool written = WriteAll(changesFd, pendingResults);
        pendingResults.clear();
        return written && FlushWhenDue();
    }

    // A change's result waits for the next record or flush: undo compares
    // the image with each change, so it need not be written at once.
    void AppendResult(const std::string& text) { Hold(text); }

    bool AppendDescription(const std::string& key, const std::string& value) {
        std::ofstream out(directory + "/run", std::ios::app | std::ios::binary);
        out << key << '=' << Escape(value) << '\n';
        out.flush();
        if (!out) return false;
        out.close();
        const int fd = open((directory + "/run").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
        return true;
    }

    // The log and the title are known once the program has read the log:
    // by the run's first change at the latest. The copy comes before the
    // description names the log, so that a run killed between the two
    // leaves a journal that names no log (and changed nothing), never one
    // that names a log it holds no copy of.
    bool KeepLog() {
        logCopied = true;
        if (logPath.empty()) return true;
        bool ok = true;
        host::Machine* machine = host::CurrentMachine();
        host::Resolved where;
        std::string content;
        if (machine != nullptr && machine->Resolve(logPath, host::NameMatch::Win32, &where) == host::kOk &&
            where.exists && machine->ReadFile(where, &content) == host::kOk)
            ok = WriteDurably(JournalLogCopy(directory), content);
        ok = AppendDescription("log", logPath) && ok;
        ok = AppendDescription("title", title) && ok;
        return ok;
    }

    static JournalRecord RecordOf(const host::Change& change) {
        JournalRecord record;
        record.kind = change.kind;
        record.path = change.path;
        record.hostPath = change.hostPath;
        record.valueName = change.valueName;
        record.hadOld = change.hadOld;
        record.oldType = change.oldType;
        record.newType = change.newType;
        return record;
    }

    bool Before(const host::Change& change) override {
        if (!healthy) return false;
        if (!logCopied && !KeepLog()) {
            healthy = false;
            return false;
        }
        // A deleted file is recorded as it is taken away (TakeFile).
        if (change.kind == host::ChangeKind::DeleteFile) return true;
        JournalRecord record = RecordOf(change);
        record.sequence = ++sequence;
        bool ok = true;
        switch (change.kind) {
        case host::ChangeKind::RemoveDirectory:
        case host::ChangeKind::SetAttributes:
        case host::ChangeKind::CreateDirectory:
        case host::ChangeKind::WriteFile: {
            ReadFileState(change.hostPath, &record);
            if (record.existed && change.kind == host::ChangeKind::WriteFile) {
                ok = ReadWhole(change.hostPath, &record.oldBytes);
                record.hasOldBytes = ok;
            }
            if (change.kind == host::ChangeKind::WriteFile) {
                record.hasNewBytes = true;
                record.newBytes = change.newData;
            }
            break;
        }
        case host::ChangeKind::SetValue:
            record.hasNewBytes = true;
            record.newBytes = change.newData;
            [[fallthrough]];
        case host::ChangeKind::DeleteValue:
        case host::ChangeKind::DeleteKey:
            if (change.hadOld || change.kind == host::ChangeKind::DeleteKey) {
                record.hasOldBytes = true;
                record.oldBytes = change.oldData;
            }
            break;
        default:
            break;
        }
        ok = ok && Append(FormatRecord(record));
        if (!ok) healthy = false;
        return ok;
    }

    // A deleted file or link goes into the journal: moved on the same file
    // system, else copied (and then unlinked by the platform). Its record is
    // written first; one that cannot be kept refuses its deletion alone.
    int TakeFile(const host::Change& change, int directoryHandle, const std::string& name) override {
        if (!healthy) return EIO;
        host::Machine* machine = host::CurrentMachine();
        std::string stored;
        // A link goes the slow way, its record first: its target is in the
        // record, and a link in the journal without one is not put back.
        const bool link = change.oldState == "link";
        if (!link && !change.path.empty() && machine != nullptr &&
            DeviceOfDirectory(change.hostPath, directoryHandle) == store.Device()) {
            stored = store.NameFor(change.path[0], machine->DriveRoot(change.path[0]), change.hostPath, sequence + 1);
            const int moved = IsMirrorName(stored) ? MoveIn(change, directoryHandle, name, stored) : EXDEV;
            if (moved != EXDEV) return moved;
        }
        struct stat found {};
        if (fstatat(directoryHandle, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) return errno;
        JournalRecord record = RecordOf(change);
        record.sequence = ++sequence;
        record.existed = true;
        record.mode = found.st_mode;
        record.mtime = found.st_mtim.tv_sec;
        record.mtimeNs = found.st_mtim.tv_nsec;
        if (S_ISLNK(found.st_mode)) {
            std::vector<char> target(static_cast<size_t>(found.st_size > 0 ? found.st_size : 255) + 1);
            const ssize_t length = readlinkat(directoryHandle, name.c_str(), target.data(), target.size());
            if (length < 0) return errno;
            record.linkTarget.assign(target.data(), static_cast<size_t>(length));
        }
        const bool kept = S_ISREG(found.st_mode) || S_ISLNK(found.st_mode);
        if (kept && !stored.empty()) record.stored = stored;
        else if (kept && !change.path.empty() && machine != nullptr)
            record.stored = store.NameFor(change.path[0], machine->DriveRoot(change.path[0]), change.hostPath,
                                          record.sequence);
        if (!Append(FormatRecord(record))) {
            healthy = false;
            return EIO;
        }
        if (!kept) return kLeaveToDelete;
        int failure = found.st_dev == store.Device() ? store.Move(directoryHandle, name, record.stored) : EXDEV;
        if (failure == 0) return 0;
        if (failure != EXDEV) return failure;
        // A link's target is in its record.
        if (S_ISLNK(found.st_mode)) return kLeaveToDelete;
        failure = store.Copy(directoryHandle, name, found, record.stored);
        if (failure != 0) return failure;
        // The bytes of a full group are on the disk before its last file goes.
        if (store.CopiedSinceFlush() >= kCopiedBytesPerFlush && !Flush()) {
            healthy = false;
            return EIO;
        }
        return kLeaveToDelete;
    }

    // On the image's file system a file is moved before its record is
    // written: its name in the journal says where it came from, so a run
    // killed in between loses nothing, and the record (with its result)
    // waits to be written with others.
    int MoveIn(const host::Change& change, int directoryHandle, const std::string& name, const std::string& stored) {
        const int failure = store.Move(directoryHandle, name, stored);
        if (failure != 0) return failure;
        JournalRecord record = RecordOf(change);
        record.sequence = ++sequence;
        record.existed = true;
        record.stored = stored;
        Hold(FormatRecord(record));
        return 0;
    }

    void Hold(const std::string& text) {
        pendingResults += text;
        ++unflushed;
        if (pendingResults.size() >= 4096) Append("");
        else if (MillisecondsNow() - lastFlush >= kMillisecondsPerFlush && !Flush()) healthy = false;
    }

    // The device of the directory a deleted file is in (looked at once for
    // each directory).
    dev_t DeviceOfDirectory(const std::string& hostPath, int directoryHandle) {
        const std::string folder = hostPath.substr(0, hostPath.rfind('/'));
        if (folder != lastDirectory) {
            struct stat info {};
            lastDirectory = folder;
            lastDevice = fstat(directoryHandle, &info) == 0 ? info.st_dev : 0;
        }
        return lastDevice;
    }

    void BeforeImageWrite() override {
        if (changesFd >= 0 && (unflushed > 0 || !pendingResults.empty() || store.CopiedSinceFlush() > 0) && !Flush())
            healthy = false;
    }

    void After(const host::Change&, int error) override {
        // Only for a change that was begun: one refused up front has no record.
        if (sequence == 0 || lastFinished == sequence) return;
        lastFinished = sequence;
        AppendResult("done\t" + std::to_string(sequence) + "\t" + std::to_string(error) + "\n");
    }
};

Journal& TheJournal() {
    static Journal journal;
    return journal;
}

void TakeLogRead(const RunEvent* event, LPVOID) {
    if (event->kind != RunLogRead || event->logResult != RunLogValid) return;
    TheJournal().logPath = event->text;
    TheJournal().title = event->title;
}

}  // namespace

std::string DefaultJournalRoot() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && *state == '/') return std::string(state) + "/quarn-uninstall";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/state/quarn-uninstall";
}

std::string NewJournalDirectory(const std::string& root) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = root + "/" + stamp + "-" + std::to_string(getpid());
    for (int n = 2; fs::exists(name); n++) name = root + "/" + stamp + "-" + std::to_string(getpid()) + "-" + std::to_string(n);
    return name;
}

std::string JournalLogCopy(const std::string& directory) { return directory + "/INSTALL.LOG"; }

bool StartJournal(const std::string& directory, const std::string& prefix, host::HostMode mode,
                  const std::string& commandLine, const std::string& more, std::string* error) {
    if (!PrepareJournalDirectory(directory, error)) return false;
    std::error_code failed;
    Journal& journal = TheJournal();
    journal.Reset(directory);
    std::string description;
    const std::string real = fs::weakly_canonical(prefix, failed).string();
    description += "prefix=" + Escape(real.empty() ? prefix : real) + "\n";
    // The key keeps the name journals have always had, so older journals still read.
    description += "profile=" + std::string(host::HostModeName(mode)) + "\n";
    description += "command=" + Escape(commandLine) + "\n";
    description += "started=" + Now() + "\n";
    description += more;
    // The changes file comes before the description that makes the directory
    // a journal: a run stopped between the two leaves a journal of no
    // change, never one an undo cannot read.
    journal.changesFd = open((directory + "/changes").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (journal.changesFd < 0 || fsync(journal.changesFd) != 0) {
        *error = "cannot write the journal " + directory;
        return false;
    }
    FlushDirectoryOf(directory + "/changes");
    if (!WriteDurably(directory + "/run", description)) {
        *error = "cannot write the journal " + directory;
        return false;
    }
    if (!journal.store.Open(directory)) {
        *error = "cannot write the journal " + directory;
        return false;
    }
    FlushDirectoryOf(directory + "/" + kStoredFilesFolder);
    host::SetChangeObserver(host::ObserverSlot::Journal, &journal);
    AddRunEventListener(TakeLogRead, nullptr);
    return true;
}

void FinishJournal(bool cancelled) {
    Journal& journal = TheJournal();
    // Said before the marker, so that a finished run is never read as done
    // when it was cancelled.
    if (cancelled && !journal.directory.empty()) journal.AppendDescription("ended", "cancelled");
    host::SetChangeObserver(host::ObserverSlot::Journal, nullptr);
    RemoveRunEventListener(TakeLogRead);
    if (journal.changesFd >= 0) journal.Flush();
    journal.store.Close();
    if (journal.changesFd >= 0) close(journal.changesFd);
    journal.changesFd = -1;
    if (!journal.directory.empty()) WriteDurably(journal.directory + "/finished", Now() + "\n");
}

bool JournalHealthy() { return TheJournal().healthy; }

bool DescribeJournalRun(const std::string& key, const std::string& value) {
    return TheJournal().AppendDescription(key, value);
}

bool ReadJournalSummary(const std::string& directory, JournalSummary* summary) {
    std::string description, error;
    if (!ReadJournalFile(directory + "/run", kLargestRunDescription, &description, &error)) return false;
    *summary = JournalSummary();
    summary->directory = directory;
    std::istringstream in(description);
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = Unescape(line.substr(equals + 1));
        if (key == "prefix") summary->prefix = value;
        else if (key == "profile") summary->hostMode = value;
        else if (key == "command") summary->commandLine = value;
        else if (key == "started") summary->started = value;
        else if (key == "log") summary->log = value;
        else if (key == "title") summary->title = value;
        else if (key == "resumes") summary->resumes = value;
        else if (key == "ended") summary->cancelled = value == "cancelled";
    }
    // What the history shows, and nothing more: the records are not read.
    summary->finished = JournalMarkerExists(directory + "/finished");
    summary->undone = JournalMarkerExists(directory + "/undone");
    return true;
}

std::vector<JournalSummary> ListJournals(const std::string& root, const std::string& prefix) {
    std::vector<JournalSummary> found;
    std::error_code failed;
    const std::string real = fs::weakly_canonical(prefix, failed).string();
    for (const auto& entry : fs::directory_iterator(root, failed)) {
        JournalSummary summary;
        if (entry.is_symlink(failed) || !entry.is_directory(failed) ||
            !ReadJournalSummary(entry.path().string(), &summary))
            continue;
        if (!prefix.empty() && summary.prefix != real && summary.prefix != prefix) continue;
        found.push_back(summary);
    }
    std::sort(found.begin(), found.end(), [](const JournalSummary& a, const JournalSummary& b) {
        return a.started != b.started ? a.started < b.started : a.directory < b.directory;
    });
    return found;
}

namespace {

bool IsSharedCountKey(const std::string& path) {
    static const std::string key = "HKEY_LOCAL_MACHINE\\" SHARED_DLLS_KEY;
    if (path.size() != key.size()) return false;
    for (size_t i = 0; i < key.size(); i++)
        if (std::tolower(static_cast<unsigned char>(path[i])) != std::tolower(static_cast<unsigned char>(key[i])))
            return false;
    return true;
}

// The image holds the state before an older change of the same value or
// file: the newer changes of it never reached the disk (the run was killed
// before they were written back), so there is nothing of them to take back.
bool NeverWritten(std::vector<JournalRecord>::reverse_iterator record,
                  std::vector<JournalRecord>::reverse_iterator oldest, host::Machine& machine) {
    auto sameTarget = [&](const JournalRecord& other) {
        if (other.kind != record->kind && !(IsValueKind(other.kind) && IsValueKind(record->kind))) return false;
        return other.kind == host::ChangeKind::WriteFile ? other.hostPath == record->hostPath
                                                         : other.path == record->path && other.valueName == record->valueName;
    };
    for (auto older = std::next(record); older != oldest; ++older)
        if (sameTarget(*older) && IsAsBefore(*older, machine)) return true;
    return false;
}

// Whether the image's shared-file counts, as they are on the disk now, hold
// one for the file at `windowsPath`.
bool StillCounted(const std::string& windowsPath, host::Machine& machine) {
    host::RegistryKey key;
    if (machine.registry().OpenKey(host::Registry::Root(host::RegistryRoot::LocalMachine), SHARED_DLLS_KEY, &key) !=
        host::kRegOk)
        return false;
    uint32_t type = 0;
    std::string data;
    return machine.registry().QueryValue(key, windowsPath, &type, &data) == host::kRegOk;
}

// A run that finishes an interrupted one meets a shared file only with its
// count: a last count's file the interrupted run took away while the count
// stayed on the disk (its hive was not yet written back) comes back, or the
// finishing run, finding no file, would leave the count for ever.
bool SharedFileToPutBack(const JournalRecord& record, host::Machine& machine) {
    return record.kind == host::ChangeKind::DeleteFile && !record.stored.empty() &&
           StillCounted(record.path, machine);
}

// A dry run puts such a file back in its view of the image only, with the
// bytes and DOS attributes the journal kept, so that it predicts the
// finishing run as it will be.
constexpr uint64_t kLargestFileShown = uint64_t{64} << 20;
void ShowKeptFileBack(const std::string& stored, const std::string& hostPath) {
    std::string content, why;
    if (!ReadJournalFile(stored, kLargestFileShown, &content, &why)) return;
    host::DirEntry kept;
    const fs::path place(stored);
    const bool described = host::disk::ReadEntry(place.parent_path().string(), place.filename().string(), &kept);
    host::overlay::SetContent(hostPath, content, true);
    if (described) host::overlay::SetAttributes(hostPath, kept.attributes & ~host::kAttrArchive);
}

std::string WindowsPathOf(const StoredFile& file) {
    std::string path = std::string(1, file.drive) + ":\\" + file.belowRoot;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Puts what undo wrote in these directories on the disk: one flush of each
// file system they lie on, rather than one for each file.
void FlushFileSystemsOf(const std::set<std::string>& directories) {
    std::set<dev_t> flushed;
    for (const std::string& directory : directories) {
        struct stat info {};
        if (stat(directory.c_str(), &info) != 0 || !flushed.insert(info.st_dev).second) continue;
        const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        syncfs(fd);
        close(fd);
    }
}

// A file the journal holds without a record (a power loss took the record
// but kept its move) goes back where its name in the journal says it came
// from, when nothing stands there.
// Only those `wanted` says when it is given.
void PutUnrecordedFilesBack(const std::string& directory, const std::set<std::string>& claimed,
                            host::Machine& machine, std::set<std::string>* touched,
                            const std::function<bool(const StoredFile&)>& wanted = nullptr) {
    for (const StoredFile& file : ListStoredFiles(directory)) {
        if (claimed.count(file.stored) > 0 || (wanted && !wanted(file))) continue;
        const std::string root = machine.DriveRoot(file.drive);
        if (root.empty()) continue;
        const std::string hostPath = root + "/" + file.belowRoot;
        // Through a handle on its directory, made and opened without following a link.
        UndoPlace place;
        std::string why;
        if (!IsCleanRecordedPath(hostPath) || !place.Open(hostPath, machine, true, &why)) continue;
        struct stat info {};
        if (lstat(place.path().c_str(), &info) == 0) continue;
        bool copied = false;
        if (PutStoredFileBack(directory, file.stored, place.path(), &copied) == 0)
            touched->insert(fs::path(hostPath).parent_path().string());
    }
}

bool IsRegistryKind(host::ChangeKind kind) {
    return IsValueKind(kind) || kind == host::ChangeKind::CreateKey || kind == host::ChangeKind::DeleteKey;
}

// The registry's part of an undo, taken back in memory and written once at
// the end, each changed hive whole, as a run writes them once a phase.
// What an undo took back in a hive is noted in `undo-progress` only once
// the hive is on the disk: an undo killed before that finds those changes
// not yet taken back, compares each with the image again and takes it back
// then.
class RegistryUndo {
public:
    RegistryUndo() : wasLater_(host::WriteBackLater()) { host::SetWriteBack(true); }
    ~RegistryUndo() { host::SetWriteBack(wasLater_); }
    RegistryUndo(const RegistryUndo&) = delete;
    RegistryUndo& operator=(const RegistryUndo&) = delete;

    // A record of the key `keyPath` taken back in memory (`changed`: not
    // found as before already), and where its outcome was noted (-1: not noted).
    void Taken(int sequence, const std::string& keyPath, bool changed, int outcome) {
        taken_.push_back({sequence, keyPath, changed, outcome});
    }

    // Writes the hives; then the records taken back are noted as such. A hive
    // that cannot be written leaves its records not taken back (their
    // outcomes say why), each counted in `*skipped`; those of the hives
    // written are taken back.
    void Finish(host::Machine& machine, UndoProgress* progress, std::vector<UndoOutcome>* outcomes, std::FILE* out,
                int* skipped) {
        std::vector<std::string> failures;
        const bool written = machine.WriteBack(&failures);
        std::string why;
        for (const std::string& failure : failures) why += (why.empty() ? "" : "; ") + failure;
        if (!written) std::fprintf(out, "quarn-uninstall: some of the registry's changes were not taken back: %s\n", why.c_str());
        for (const Record& record : taken_) {
            if (written || !HiveUnwritten(record.keyPath, machine)) {
                if (progress != nullptr) progress->Take(record.sequence);
                continue;
            }
            if (!record.changed) continue;
            ++*skipped;
            if (record.outcome < 0 || outcomes == nullptr) continue;
            UndoOutcome& noted = (*outcomes)[static_cast<size_t>(record.outcome)];
            noted.result = "skipped";
            noted.reason = why;
        }
    }

private:
    struct Record {
        int sequence;
        std::string keyPath;
        bool changed;
        int outcome;
    };
    bool wasLater_;
    std::vector<Record> taken_;
};

int Undo(const std::string& directory, host::Machine& machine, std::FILE* out, bool sharedCountsOnly,
         const UndoSettings& settings, std::string* error) {
    std::vector<JournalRecord> records;
    std::map<int, int> results;
    if (!ReadRecords(directory + "/changes", &records, &results)) {
        *error = "cannot read the journal " + directory;
        return -1;
    }
    // What an earlier undo of this journal took back already.
    const bool keepsProgress = !sharedCountsOnly && !settings.dryRun;
    UndoProgress progress;
    if (!sharedCountsOnly && !progress.Open(directory, keepsProgress, error)) return -1;
    UndoPreview preview;
    auto note = [&](const JournalRecord& record, const std::string& where, const char* result,
                    const std::string& reason) {
        if (settings.outcomes != nullptr)
            settings.outcomes->push_back({host::ChangeKindName(record.kind), where, result, reason});
    };
    int skipped = 0;
    RegistryUndo registryUndo;
    std::set<std::string> left;     // paths whose newer change could not be taken back
    std::set<std::string> touched;  // the directories files were put back in
    if (keepsProgress || sharedCountsOnly) {
        // Files whose records were lost are the run's newest changes.
        std::set<std::string> claimed;
        for (const JournalRecord& record : records)
            if (!record.stored.empty()) claimed.insert(record.stored);
        if (keepsProgress) PutUnrecordedFilesBack(directory, claimed, machine, &touched);
        else
            PutUnrecordedFilesBack(directory, claimed, machine, &touched, [&](const StoredFile& file) {
                if (!StillCounted(WindowsPathOf(file), machine)) return false;
                if (!host::DryRun()) return true;
                const std::string root = machine.DriveRoot(file.drive);
                if (!root.empty()) ShowKeptFileBack(directory + "/" + file.stored, root + "/" + file.belowRoot);
                return false;
            });
    }
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        auto result = results.find(record->sequence);
        // A change refused when it was made left nothing to take back.
        if (result != results.end() && result->second != 0) continue;
        // A run killed while it wrote a file left the new text under a
        // temporary name beside it; the run that finishes it takes that away.
        if (sharedCountsOnly && record->kind == host::ChangeKind::WriteFile) {
            if (!host::DryRun() && InsideDrives(record->hostPath, machine)) RemoveLeftoverWrites(record->hostPath);
            continue;
        }
        if (sharedCountsOnly && !(IsValueKind(record->kind) && IsSharedCountKey(record->path)) &&
            !SharedFileToPutBack(*record, machine))
            continue;
        if (sharedCountsOnly && host::DryRun() && record->kind == host::ChangeKind::DeleteFile) {
            ShowKeptFileBack(directory + "/" + record->stored, record->hostPath);
            continue;
        }
        // A last count went with its file: the file that is gone needs none.
        if (sharedCountsOnly && record->kind == host::ChangeKind::DeleteValue) {
            host::Resolved file;
            if (machine.Resolve(record->valueName, host::NameMatch::Win32, &file) != host::kOk || !file.exists)
                continue;
        }
        // A hive's or INI file's change was made in memory; whether it
        // reached the disk the image tells.
        const bool finished = result != results.end() && !WrittenBackLater(record->kind);
        const std::string where = record->path + (record->valueName.empty() && !IsValueKind(record->kind)
                                                      ? std::string()
                                                      : " [" + record->valueName + "]");
        // An older change of a file or value whose newer change stayed, or of
        // a value in a key that could not come back, stays too.
        if (left.count(where) > 0 || (IsValueKind(record->kind) && left.count(record->path) > 0)) continue;
        if (progress.Taken(record->sequence)) {
            note(*record, where, "already", "taken back by an earlier undo");
            continue;
        }
        std::string why, action;
        const bool fileKind = !record->hostPath.empty() && !IsValueKind(record->kind) &&
                              record->kind != host::ChangeKind::CreateKey && record->kind != host::ChangeKind::DeleteKey;
        // A dry run's registry is in memory only: its changes are taken back there.
        const UndoResult undone = settings.dryRun && fileKind
                                      ? preview.Judge(*record, finished, directory, &action, &why)
                                      : UndoRecord(*record, finished, machine, directory, &why);
        if (undone != UndoResult::Skipped) {
            note(*record, where, undone == UndoResult::NothingToDo ? "already" : settings.dryRun ? "would" : "done",
                 action);
            const int noted = settings.outcomes != nullptr ? static_cast<int>(settings.outcomes->size()) - 1 : -1;
            if (IsRegistryKind(record->kind) && !settings.dryRun)
                registryUndo.Taken(record->sequence, record->path, undone == UndoResult::Done, noted);
            else if (keepsProgress)
                progress.Take(record->sequence);
        }
        if (settings.dryRun) {
            if (undone == UndoResult::Skipped) {
                skipped++;
                left.insert(where);
                note(*record, where, "skipped", why);
            }
            continue;
        }
        if (undone == UndoResult::Done && !IsValueKind(record->kind) && !record->hostPath.empty())
            touched.insert(fs::path(record->hostPath).parent_path().string());
        if (undone == UndoResult::Skipped && NeverWritten(record, records.rend(), machine)) continue;
        if (undone == UndoResult::Skipped) {
            skipped++;
            left.insert(where);
            note(*record, where, "skipped", why);
            std::fprintf(out, "quarn-uninstall: not taken back: %s %s: %s\n", host::ChangeKindName(record->kind),
                         where.c_str(), why.c_str());
        }
    }
    if (!settings.dryRun) registryUndo.Finish(machine, keepsProgress ? &progress : nullptr, settings.outcomes, out, &skipped);
    if (keepsProgress) {
        // What was put back is on the disk before the journal says so.
        FlushFileSystemsOf(touched);
        progress.Flush();
        // Undone only when nothing is left to take back: a partial undo can
        // be tried again.
        if (skipped == 0) WriteDurably(directory + "/undone", Now() + "\n");
    }
    return skipped;
}

}  // namespace

int UndoJournal(const std::string& directory, host::Machine& machine, std::FILE* out, std::string* error,
                const UndoSettings& settings) {
    return Undo(directory, machine, out, false, settings, error);
}

int UndoSharedCounts(const std::string& directory, host::Machine& machine, std::FILE* out, std::string* error) {
    return Undo(directory, machine, out, true, UndoSettings(), error);
}

}  // namespace cli
