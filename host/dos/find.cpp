// _dos_findfirst and _dos_findnext. The find block has only 21 bytes to
// carry a search, so the search itself lives here, in a small table: a
// snapshot of the matching names taken at findfirst and the position in
// it. The block holds the slot number and the slot's generation; a block
// whose slot has since been reused simply finds no more files. Because the
// names are fixed at findfirst, deleting entries while searching (as a tree
// removal does) neither skips nor repeats any; an entry that has gone since
// the snapshot is passed over.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/api/win16.h"
#include "host/dos/dos_time.h"
#include "host/dos/wildcard.h"
#include "host/machine/machine.h"

namespace {

using host::DirEntry;
using host::Machine;
using host::Resolved;

struct Candidate {
    DirEntry entry;
    bool isDotEntry = false;  // "." or "..": reported as listed
};

struct Search {
    uint32_t generation = 0;  // 0: the slot is free
    const Machine* machine = nullptr;
    Resolved directory;
    unsigned attributes = 0;
    std::vector<Candidate> candidates;
    size_t position = 0;
    uint64_t lastUse = 0;
};

// A tree removal keeps one search open per level and a path holds at most
// about 128 levels; abandoned searches are the least recently used.
constexpr size_t kSlots = 256;
constexpr char kMagic[2] = {'Q', 'F'};

std::vector<Search>& Table() {
    static std::vector<Search> table(kSlots);
    return table;
}

uint32_t NextGeneration() {
    // Counts across every search, so that a block names the search it began.
    static uint32_t generation = 0;
    if (++generation == 0) generation = 1;
    return generation;
}

uint64_t Tick() {
    // Counts across every search: the least recently used has the smallest.
    static uint64_t tick = 0;
    return ++tick;
}

size_t AcquireSlot() {
    std::vector<Search>& table = Table();
    size_t chosen = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].generation == 0) return i;
        if (table[i].lastUse < table[chosen].lastUse) chosen = i;
    }
    return chosen;
}

void StoreHandle(find_t* block, char drive, size_t slot, uint32_t generation) {
    std::memset(block->reserved, 0, sizeof block->reserved);
    block->reserved[0] = drive;
    std::memcpy(block->reserved + 1, kMagic, sizeof kMagic);
    const uint16_t slot16 = static_cast<uint16_t>(slot);
    std::memcpy(block->reserved + 3, &slot16, sizeof slot16);
    std::memcpy(block->reserved + 5, &generation, sizeof generation);
}

Search* FindSearch(const find_t* block) {
    if (std::memcmp(block->reserved + 1, kMagic, sizeof kMagic) != 0) return nullptr;
    uint16_t slot = 0;
    uint32_t generation = 0;
    std::memcpy(&slot, block->reserved + 3, sizeof slot);
    std::memcpy(&generation, block->reserved + 5, sizeof generation);
    if (slot >= Table().size()) return nullptr;
    Search& search = Table()[slot];
    if (generation == 0 || search.generation != generation || search.machine != host::CurrentMachine())
        return nullptr;
    return &search;
}

// DOS returns normal files always (read-only and archived ones are normal)
// and hidden, system and directory entries only when asked for.
bool AttributesAllow(unsigned entryAttributes, unsigned searchAttributes) {
    const unsigned special = host::kAttrHidden | host::kAttrSystem | host::kAttrDirectory;
    return (entryAttributes & special & ~searchAttributes) == 0;
}

void Fill(find_t* block, const DirEntry& entry, const std::string& name) {
    block->attrib = static_cast<BYTE>(entry.attributes);
    uint16_t date = 0;
    uint16_t time = 0;
    host::dos::ToDosDateTime(entry.modified, &date, &time);
    block->wr_time = time;
    block->wr_date = date;
    block->size = static_cast<DWORD>(std::min<uint64_t>(entry.size, 0xFFFFFFFFu));
    std::memset(block->name, 0, sizeof block->name);
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    std::memcpy(block->name, upper.data(), std::min(upper.size(), sizeof block->name - 1));
}

unsigned Step(Search& search, find_t* block) {
    search.lastUse = Tick();
    while (search.position < search.candidates.size()) {
        Candidate& candidate = search.candidates[search.position++];
        if (candidate.isDotEntry) {
            Fill(block, candidate.entry, candidate.entry.longName);
            return 0;
        }
        if (!search.machine->Refresh(search.directory, &candidate.entry)) continue;  // gone
        if (!AttributesAllow(candidate.entry.attributes, search.attributes)) continue;
        Fill(block, candidate.entry, candidate.entry.shortName);
        return 0;
    }
    search = Search{};
    return DOSERR_NO_MORE_FILES;
}

// Splits "C:\DIR\*.*" into "C:\DIR" and "*.*"; "C:\*.*" into "C:\" and
// "*.*"; "C:*.*" into "C:" and "*.*".
void SplitPattern(const std::string& pattern, std::string* directory, std::string* name) {
    const size_t slash = pattern.find_last_of("\\/");
    const size_t driveEnd = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
    if (slash == std::string::npos) {
        *directory = pattern.substr(0, driveEnd);
        *name = pattern.substr(driveEnd);
    } else {
        *directory = pattern.substr(0, slash == driveEnd ? slash + 1 : slash);
        *name = pattern.substr(slash + 1);
    }
}

}  // namespace

unsigned _dos_findfirst(LPCSTR pattern, unsigned attributes, struct find_t* block) {
    Machine* machine = host::CurrentMachine();
    if (machine == nullptr || pattern == nullptr || block == nullptr) return DOSERR_PATH_NOT_FOUND;
    std::memset(block, 0, sizeof *block);

    std::string directoryPart;
    std::string namePart;
    SplitPattern(pattern, &directoryPart, &namePart);
    Resolved directory;
    if (machine->Resolve(directoryPart, host::NameMatch::Dos, &directory) != host::kOk ||
        !directory.exists ||
        (!directory.isRoot && (directory.entry.isLink ||
                               (directory.entry.attributes & host::kAttrDirectory) == 0)))
        return DOSERR_PATH_NOT_FOUND;

    // A search for the volume label alone: this machine's drives have none.
    host::dos::DosPattern matcher;
    if (attributes == _A_VOLID || !matcher.Parse(namePart)) return DOSERR_NO_MORE_FILES;

    Search search;
    search.machine = machine;
    search.directory = directory;
    search.attributes = attributes;
    // DOS lists "." and ".." first in every directory but a root.
    if (!directory.isRoot && (attributes & _A_SUBDIR) != 0) {
        Resolved parent;
        machine->Resolve(directory.windowsPath + "\\..", host::NameMatch::Win32, &parent);
        for (const char* dot : {".", ".."}) {
            if (!matcher.Matches(dot)) continue;
            Candidate candidate;
            candidate.isDotEntry = true;
            candidate.entry.longName = dot;
            candidate.entry.attributes = host::kAttrDirectory;
            candidate.entry.modified = dot[1] == '\0' ? directory.entry.modified : parent.entry.modified;
            search.candidates.push_back(candidate);
        }
    }
    std::vector<DirEntry> entries;
    // Each entry is read when the search comes to it (Step), not here too.
    if (machine->ListNames(directory, &entries) != host::kOk) return DOSERR_PATH_NOT_FOUND;
    for (DirEntry& entry : entries) {
        if (!matcher.Matches(entry.shortName)) continue;
        Candidate candidate;
        candidate.entry = std::move(entry);
        search.candidates.push_back(std::move(candidate));
    }

    const size_t slot = AcquireSlot();
    search.generation = NextGeneration();
    Table()[slot] = std::move(search);
    StoreHandle(block, directory.drive, slot, Table()[slot].generation);
    return Step(Table()[slot], block);
}

unsigned _dos_findnext(struct find_t* block) {
    if (block == nullptr) return DOSERR_NO_MORE_FILES;
    Search* search = FindSearch(block);
    if (search == nullptr) return DOSERR_NO_MORE_FILES;
    return Step(*search, block);
}
