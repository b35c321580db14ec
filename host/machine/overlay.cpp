/*
 * Keeps changes to files in memory, by host path, and lays them over what the disk shows. The
 * setters record into one map of entries; AdjustEntry and AdjustNames then apply it to a single
 * entry or to a directory's list of names. A second index holds the made names by directory, and
 * Reindex keeps it in step whenever an entry becomes made or gone or is forgotten, moving the
 * generation on as well. All of it is static state, shared by the whole process.
 */
#include "host/machine/overlay.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "host/machine/disk.h"

namespace host::overlay {
namespace {

std::map<std::string, Entry>& Entries() {
    static std::map<std::string, Entry> entries;
    return entries;
}

// The made entries by their directory, so that a directory's names are
// completed without going through every change kept.
std::unordered_map<std::string, std::set<std::string>>& Made() {
    static std::unordered_map<std::string, std::set<std::string>> made;
    return made;
}

uint64_t& GenerationCount() {
    static uint64_t generation = 0;
    return generation;
}

// Keeps the index of made entries true of `hostPath` after a change to it.
void Reindex(const std::string& hostPath, bool made) {
    // Moves on even when the index stays as it is, as when a file of the disk is marked gone: that
    // too changes which names a path can reach.
    ++GenerationCount();
    const std::string directory = disk::ParentOf(hostPath);
    const std::string name = hostPath.substr(hostPath.rfind('/') + 1);
    if (made) {
        Made()[directory].insert(name);
        return;
    }
    const auto at = Made().find(directory);
    if (at == Made().end()) return;
    at->second.erase(name);
    // An emptied set is dropped, so that MadeIn answers null for a directory with no made names
    // left.
    if (at->second.empty()) Made().erase(at);
}

}  // namespace

bool Empty() { return Entries().empty(); }

void Clear() {
    Entries().clear();
    Made().clear();
    ++GenerationCount();
}

// The result points into the index: it is gone once the directory's last made name is, or after
// Clear.
const std::set<std::string>* MadeIn(const std::string& directory) {
    if (Made().empty()) return nullptr;
    const auto at = Made().find(directory);
    return at == Made().end() ? nullptr : &at->second;
}

uint64_t Generation() { return GenerationCount(); }

const Entry* Find(const std::string& hostPath) {
    if (Entries().empty()) return nullptr;
    const auto found = Entries().find(hostPath);
    return found == Entries().end() ? nullptr : &found->second;
}

void MarkGone(const std::string& hostPath) {
    Entry& entry = Entries()[hostPath];
    entry = Entry{};
    entry.gone = true;
    Reindex(hostPath, false);
}

void SetAttributes(const std::string& hostPath, unsigned attributes) {
    Entry& entry = Entries()[hostPath];
    entry.hasAttributes = true;
    entry.attributes = attributes & (kAttrReadOnly | disk::kDosBitsMask);
}

// With `made` the entry starts over, losing an earlier gone mark and kept attributes; without it
// only the content is replaced, and the generation stays, since no name came or went.
void SetContent(const std::string& hostPath, const std::string& content, bool made) {
    Entry& entry = Entries()[hostPath];
    if (made) {
        entry = Entry{};
        entry.made = true;
        Reindex(hostPath, true);
    }
    entry.hasContent = true;
    entry.content = content;
}

void MakeDirectory(const std::string& hostPath) {
    Entry& entry = Entries()[hostPath];
    entry = Entry{};
    entry.made = true;
    entry.isDirectory = true;
    Reindex(hostPath, true);
}

void Forget(const std::string& hostPath) {
    if (Entries().erase(hostPath) != 0) Reindex(hostPath, false);
}

bool AdjustEntry(const std::string& directory, const std::string& name, bool onDisk,
                 DirEntry* entry) {
    const Entry* kept = Find(disk::Join(directory, name));
    if (kept == nullptr) return onDisk;
    if (kept->gone) return false;
    if (kept->made) {
        DirEntry made;
        made.hostName = name;
        made.longName = WindowsNameOf(name);
        made.shortName = ShortNameOf(name);
        made.attributes = disk::DefaultDosBits(name, kept->isDirectory);
        if (kept->isDirectory) made.attributes |= kAttrDirectory;
        *entry = std::move(made);
    } else if (!onDisk) {
        // Kept attributes or content do not bring a name into being; without the disk only a made
        // entry stands.
        return false;
    }
    // The directory and archive bits come from the entry itself, so a directory set read-only is
    // still listed as a directory.
    if (kept->hasAttributes && !entry->isLink)
        entry->attributes = kept->attributes | (entry->attributes & (kAttrDirectory | kAttrArchive));
    if (kept->hasContent) entry->size = kept->content.size();
    return true;
}

void AdjustNames(const std::string& directory, std::vector<std::string>* names) {
    if (Entries().empty()) return;
    names->erase(std::remove_if(names->begin(), names->end(),
                                [&](const std::string& name) {
                                    const Entry* kept = Find(disk::Join(directory, name));
                                    return kept != nullptr && kept->gone;
                                }),
                 names->end());
    const std::set<std::string>* made = MadeIn(directory);
    if (made == nullptr) return;
    // A file of the disk that was marked gone and then made again is in both lists: its entry is
    // no longer gone, so the disk's name was kept above, and it must not be added twice.
    const std::unordered_set<std::string> listed(names->begin(), names->end());
    for (const std::string& name : *made)
        if (listed.count(name) == 0) names->push_back(name);
}

}  // namespace host::overlay
