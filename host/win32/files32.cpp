// The six file entries of KERNEL32.DLL, on the machine image with long names.
#include <cstring>
#include <map>
#include <vector>

#include "host/machine/changes.h"
#include "host/machine/machine.h"
#include "host/win32/files32.h"
#include "host/win32/wildcard32.h"

namespace host::win32 {

namespace {

constexpr DWORD kInvalidHandle = 0xFFFFFFFF;
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

// An entry a search finds: "." and "..", and a plain name's entry, as
// found; a directory's other entries by their names, each looked at when
// the search comes to it (one that has gone by then is passed over).
struct Candidate {
    DirEntry entry;
    bool looked = false;
};

struct Search32 {
    Machine* machine = nullptr;
    Resolved directory;  // of the entries not yet looked at
    std::vector<Candidate> entries;
    size_t next = 0;
};

struct Searches {
    std::map<DWORD, Search32> open;
    DWORD nextHandle = 0x100;
};

Searches& TheSearches() {
    static Searches searches;
    return searches;
}

// A change through a path with an ambiguous name is noted as refused.
bool ResolveExisting(LPCSTR path, Resolved* resolved, ChangeKind change) {
    Machine* machine = CurrentMachine();
    if (machine == nullptr || path == nullptr) return false;
    const int error = machine->Resolve(path, NameMatch::Win32, resolved);
    if (error != kOk) RefuseUnresolved(change, *resolved, error);
    return error == kOk && resolved->exists;
}

DWORD Win32Attributes(unsigned dosAttributes) {
    DWORD attributes = dosAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                        FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                                        FILE_ATTRIBUTE_ARCHIVE);
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

FILETIME FileTimeOf(int64_t unixSeconds) {
    uint64_t ticks = kUnixEpochAsFileTime + static_cast<uint64_t>(unixSeconds) * 10000000ULL;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

void FillFindData(const DirEntry& entry, WIN32_FIND_DATAA* data) {
    std::memset(data, 0, sizeof(*data));
    data->dwFileAttributes = Win32Attributes(entry.attributes);
    data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = FileTimeOf(entry.modified);
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFF);
    lstrcpyn(data->cFileName, entry.longName.c_str(), sizeof(data->cFileName));
    // A name that is already 8.3 has no separate short name.
    if (!IsLegal83(entry.longName) && entry.longName != "." && entry.longName != "..")
        lstrcpyn(data->cAlternateFileName, entry.shortName.c_str(), sizeof(data->cAlternateFileName));
}

// "." and ".." carry the hidden and system bits stored on the directory
// they stand for, as under Wine: a dot name's own hidden bit stays behind
// with the name.
DirEntry DotEntry(const char* name, const Resolved& directory) {
    DirEntry entry;
    entry.longName = entry.shortName = name;
    entry.attributes = kAttrDirectory;
    entry.modified = directory.entry.modified;
    if (directory.isRoot || !directory.exists) return entry;
    unsigned bits = directory.entry.attributes & (kAttrHidden | kAttrSystem);
    if (!directory.entry.hostName.empty() && directory.entry.hostName[0] == '.')
        bits = (bits & kAttrSystem) | (CurrentMachine()->StoredDosBits(directory) & kAttrHidden);
    entry.attributes |= bits;
    return entry;
}

// What a search pattern finds: one entry for a plain name, or every entry
// of its directory whose long or short name matches, after "." and ".."
// below a drive's root.
void Find(const std::string& pattern, Search32* search) {
    std::vector<Candidate>& found = search->entries;
    Machine* machine = CurrentMachine();
    search->machine = machine;
    if (machine == nullptr) return;
    size_t cut = pattern.find_last_of("\\/");
    std::string name = cut == std::string::npos ? pattern.substr(pattern.find(':') + 1) : pattern.substr(cut + 1);
    if (name.empty()) return;  // a pattern that ends in a backslash names nothing
    if (!HasWildcards(name)) {
        Resolved resolved;
        if (machine->Resolve(pattern, NameMatch::Win32, &resolved) == kOk && resolved.exists && !resolved.isRoot) {
            found.push_back({resolved.entry, true});
            machine->HandedOut(resolved);
        }
        return;
    }
    const std::string directoryPath =
        pattern.size() > name.size() ? pattern.substr(0, pattern.size() - name.size()) : std::string(".");
    Resolved directory;
    std::vector<DirEntry> entries;
    if (machine->Resolve(directoryPath, NameMatch::Win32, &directory) != kOk || !directory.exists ||
        (!directory.isRoot && (directory.entry.attributes & kAttrDirectory) == 0) ||
        machine->ListNames(directory, &entries) != kOk)
        return;
    search->directory = directory;
    if (!directory.isRoot) {
        if (WildcardMatches(name, ".")) found.push_back({DotEntry(".", directory), true});
        if (WildcardMatches(name, "..")) {
            Resolved parent;
            if (machine->Resolve(directory.windowsPath + "\\..", NameMatch::Win32, &parent) != kOk) parent = Resolved();
            DirEntry dots = DotEntry("..", parent);
            dots.modified = directory.entry.modified;
            found.push_back({dots, true});
        }
    }
    for (DirEntry& entry : entries) {
        if (WildcardMatches(name, entry.longName) || WildcardMatches(name, entry.shortName))
            found.push_back({std::move(entry), false});
    }
}

// The search's next entry, looked at now; false when none is left.
bool Step(Search32& search, DirEntry* entry) {
    while (search.next < search.entries.size()) {
        Candidate& candidate = search.entries[search.next++];
        if (!candidate.looked &&
            (search.machine != CurrentMachine() || !search.machine->Refresh(search.directory, &candidate.entry)))
            continue;  // gone since it was listed
        *entry = candidate.entry;
        return true;
    }
    return false;
}

}  // namespace

DWORD RemoveDirectory32(LPCSTR path) {
    Resolved resolved;
    return ResolveExisting(path, &resolved, ChangeKind::RemoveDirectory) &&
           CurrentMachine()->RemoveDirectory(resolved) == kOk;
}

DWORD DeleteFile32(LPCSTR path) {
    Resolved resolved;
    if (!ResolveExisting(path, &resolved, ChangeKind::DeleteFile) || (resolved.entry.attributes & kAttrDirectory) != 0)
        return FALSE;
    return CurrentMachine()->DeleteFile(resolved) == kOk;
}

DWORD SetFileAttributes32(LPCSTR path, DWORD attributes) {
    Resolved resolved;
    if (!ResolveExisting(path, &resolved, ChangeKind::SetAttributes)) return FALSE;
    unsigned kept = attributes == FILE_ATTRIBUTE_NORMAL
                        ? 0
                        : attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                        FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (resolved.isRoot) return FALSE;
    kept |= resolved.entry.attributes & kAttrDirectory;
    return CurrentMachine()->SetAttributes(resolved, kept) == kOk;
}

DWORD FindFirstFile32(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    if (pattern == nullptr || data == nullptr) return kInvalidHandle;
    Search32 search;
    Find(pattern, &search);
    DirEntry first;
    if (!Step(search, &first)) return kInvalidHandle;
    FillFindData(first, data);
    Searches& searches = TheSearches();
    DWORD handle = searches.nextHandle++;
    if (searches.nextHandle == kInvalidHandle) searches.nextHandle = 0x100;
    searches.open[handle] = std::move(search);
    return handle;
}

DWORD FindNextFile32(DWORD handle, WIN32_FIND_DATAA* data) {
    auto search = TheSearches().open.find(handle);
    if (search == TheSearches().open.end() || data == nullptr) return FALSE;
    DirEntry entry;
    if (!Step(search->second, &entry)) return FALSE;
    FillFindData(entry, data);
    return TRUE;
}

DWORD FindClose32(DWORD handle) {
    return TheSearches().open.erase(handle) != 0;
}

size_t OpenSearchCount() { return TheSearches().open.size(); }

void ResetSearches() { TheSearches() = Searches(); }

}  // namespace host::win32
