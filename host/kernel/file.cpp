// KERNEL's file functions over the machine image. A file handle is a small
// number, as DOS hands out, mapped to a host descriptor. The 16-bit KERNEL
// of Windows 3.1 reaches files through DOS, so it knows only 8.3 names; the
// 16-bit KERNEL of Windows NT and Windows 95 accepts long names as well.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "host/api/win16.h"
#include "host/dos/dos_time.h"
#include "host/kernel/shown_log.h"
#include "host/machine/changes.h"
#include "host/machine/machine.h"

namespace {

// Handles 0 to 4 are DOS's standard devices; files start at 5.
constexpr HFILE kFirstHandle = 5;

std::map<HFILE, int>& Handles() {
    static std::map<HFILE, int> handles;
    return handles;
}

HFILE AddHandle(int fd) {
    HFILE handle = kFirstHandle;
    for (const auto& [used, descriptor] : Handles()) {
        if (used != handle) break;
        ++handle;
    }
    Handles()[handle] = fd;
    return handle;
}

int DescriptorOf(HFILE handle) {
    const auto found = Handles().find(handle);
    return found == Handles().end() ? -1 : found->second;
}

host::NameMatch MatchFor(const host::Machine& machine) {
    return machine.hostMode() == host::HostMode::Win31 ? host::NameMatch::Dos : host::NameMatch::Win32;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

bool IsBareName(const char* path) { return std::strpbrk(path, "\\/:") == nullptr; }

// Opens a resolved file; -1 with a DOS error in `error` when it cannot.
int OpenResolved(const host::Machine& machine, const host::Resolved& file, int access, int* error) {
    if (!file.exists) {
        *error = host::kErrFileNotFound;
        return -1;
    }
    const int fd = access == OF_READ ? machine.OpenForReading(file)
                                     : machine.OpenForWriting(file, access == OF_READWRITE);
    if (fd < 0) *error = host::kErrAccessDenied;
    return fd;
}

void FillRecord(OFSTRUCT* record, const std::string& path, int error, const host::Resolved* file) {
    std::memset(record, 0, sizeof *record);
    record->cBytes = sizeof *record;
    record->fFixedDisk = 1;
    record->nErrCode = static_cast<WORD>(error);
    if (file != nullptr && file->exists) {
        // KERNEL keeps the file's DOS date and time here.
        uint16_t date = 0;
        uint16_t time = 0;
        host::dos::ToDosDateTime(file->entry.modified, &date, &time);
        std::memcpy(record->reserved, &date, sizeof date);
        std::memcpy(record->reserved + 2, &time, sizeof time);
    }
    const size_t length = std::min(path.size(), sizeof record->szPathName - 1);
    std::memcpy(record->szPathName, path.data(), length);
}

}  // namespace

HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style) {
    OFSTRUCT scratch;
    OFSTRUCT* record = info != nullptr ? info : &scratch;
    host::Machine* machine = host::CurrentMachine();
    if (machine == nullptr || path == nullptr) {
        FillRecord(record, path != nullptr ? path : "", host::kErrPathNotFound, nullptr);
        return HFILE_ERROR;
    }
    const host::NameMatch match = MatchFor(*machine);
    const int access = static_cast<int>(style & 3);

    host::Resolved file;
    int error = machine->Resolve(path, match, &file);
    // A bare name that is not in the current directory is looked for in the
    // Windows and System directories too, when it is only to be read. A
    // deletion never goes looking: it removes what it was told, or nothing.
    if (error == host::kOk && !file.exists && IsBareName(path) && access == OF_READ &&
        (style & OF_DELETE) == 0) {
        for (const std::string& directory : {machine->WindowsDirectory(), machine->SystemDirectory()}) {
            host::Resolved candidate;
            if (machine->Resolve(directory + "\\" + path, match, &candidate) == host::kOk &&
                candidate.exists) {
                file = candidate;
                break;
            }
        }
    }
    // DOS reports its paths in capitals.
    const std::string fullPath =
        file.fullPath.empty() ? std::string(path)
                              : (match == host::NameMatch::Dos ? Upper(file.fullPath) : file.fullPath);

    if (style & OF_PARSE) {
        FillRecord(record, fullPath, 0, nullptr);
        return 0;
    }
    if (error == host::kOk && !file.exists) error = host::kErrFileNotFound;
    if (error == host::kOk && (file.entry.attributes & host::kAttrDirectory)) error = host::kErrAccessDenied;
    if (error != host::kOk) {
        // A deletion or a write through an ambiguous name is refused.
        if (style & OF_DELETE) host::RefuseUnresolved(host::ChangeKind::DeleteFile, file, error);
        else if (access != OF_READ) host::RefuseUnresolved(host::ChangeKind::WriteFile, file, error);
        FillRecord(record, fullPath, error, nullptr);
        return HFILE_ERROR;
    }

    if (style & OF_DELETE) {
        error = machine->DeleteFile(file);
        FillRecord(record, fullPath, error, nullptr);
        return error == host::kOk ? TRUE : HFILE_ERROR;
    }
    const int fd = OpenResolved(*machine, file, access, &error);
    FillRecord(record, fullPath, fd < 0 ? error : 0, fd < 0 ? nullptr : &file);
    if (fd < 0) return HFILE_ERROR;
    if (style & OF_EXIST) {
        close(fd);
        return TRUE;
    }
    return AddHandle(fd);
}

namespace {

// A descriptor that reads `text`; -1 when none can be made.
int TextFile(const std::string& text) {
    const int fd = memfd_create("quarn-shown-log", MFD_CLOEXEC);
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<size_t>(written);
    }
    if (lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

HFILE _lopen(LPCSTR path, int mode) {
    host::Machine* machine = host::CurrentMachine();
    if (machine == nullptr || path == nullptr) return HFILE_ERROR;
    if (const std::string* shown = host::ShownLogText(path); shown != nullptr && (mode & 3) == OF_READ) {
        const int fd = TextFile(*shown);
        return fd < 0 ? HFILE_ERROR : AddHandle(fd);
    }
    host::Resolved file;
    if (machine->Resolve(path, MatchFor(*machine), &file) != host::kOk) return HFILE_ERROR;
    int error = host::kOk;
    const int fd = OpenResolved(*machine, file, mode & 3, &error);
    return fd < 0 ? HFILE_ERROR : AddHandle(fd);
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
    const int fd = DescriptorOf(file);
    if (fd < 0 || (buffer == nullptr && count != 0)) return static_cast<UINT>(HFILE_ERROR);
    UINT done = 0;
    while (done < count) {
        const ssize_t got = read(fd, static_cast<char*>(buffer) + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return static_cast<UINT>(HFILE_ERROR);
        if (got == 0) break;
        done += static_cast<UINT>(got);
    }
    return done;
}

UINT _lwrite(HFILE file, LPCSTR buffer, UINT count) {
    const int fd = DescriptorOf(file);
    if (fd < 0 || (buffer == nullptr && count != 0)) return static_cast<UINT>(HFILE_ERROR);
    if (count == 0) {
        // As in DOS, writing nothing sets the file's end at the position.
        const off_t position = lseek(fd, 0, SEEK_CUR);
        if (position < 0 || ftruncate(fd, position) != 0) return static_cast<UINT>(HFILE_ERROR);
        return 0;
    }
    UINT done = 0;
    while (done < count) {
        const ssize_t written = write(fd, buffer + done, count - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return static_cast<UINT>(HFILE_ERROR);
        done += static_cast<UINT>(written);
    }
    return done;
}

HFILE _lclose(HFILE file) {
    const auto found = Handles().find(file);
    if (found == Handles().end()) return HFILE_ERROR;
    const int fd = found->second;
    Handles().erase(found);
    return close(fd) == 0 ? 0 : HFILE_ERROR;
}
