#include "host/machine/overlay.h"

#include <algorithm>
#include <map>

#include "host/machine/disk.h"

namespace host::overlay {
namespace {

std::map<std::string, Entry>& Entries() {
    static std::map<std::string, Entry> entries;
    return entries;
}

}  // namespace

bool Empty() { return Entries().empty(); }
void Clear() { Entries().clear(); }

const Entry* Find(const std::string& hostPath) {
    if (Entries().empty()) return nullptr;
    const auto found = Entries().find(hostPath);
    return found == Entries().end() ? nullptr : &found->second;
}

void MarkGone(const std::string& hostPath) {
    Entry& entry = Entries()[hostPath];
    entry = Entry{};
    entry.gone = true;
}

void SetAttributes(const std::string& hostPath, unsigned attributes) {
    Entry& entry = Entries()[hostPath];
    entry.hasAttributes = true;
    entry.attributes = attributes & (kAttrReadOnly | disk::kDosBitsMask);
}

void SetContent(const std::string& hostPath, const std::string& content, bool made) {
    Entry& entry = Entries()[hostPath];
    if (made) {
        entry = Entry{};
        entry.made = true;
    }
    entry.hasContent = true;
    entry.content = content;
}

void MakeDirectory(const std::string& hostPath) {
    Entry& entry = Entries()[hostPath];
    entry = Entry{};
    entry.made = true;
    entry.isDirectory = true;
}

void Forget(const std::string& hostPath) { Entries().erase(hostPath); }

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
        return false;
    }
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
    for (const auto& [path, kept] : Entries()) {
        if (!kept.made || disk::ParentOf(path) != directory) continue;
        const std::string name = path.substr(path.rfind('/') + 1);
        if (std::find(names->begin(), names->end(), name) == names->end()) names->push_back(name);
    }
}

}  // namespace host::overlay
