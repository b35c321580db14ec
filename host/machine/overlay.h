// What a dry run would have changed on the disk, held in memory so that the
// rest of the run reads the image as those changes would have left it: a
// deleted file is gone, a changed attribute reads changed, a rewritten file
// reads its new content. Keyed by host path; empty outside a dry run.
#ifndef QUARN_HOST_MACHINE_OVERLAY_H
#define QUARN_HOST_MACHINE_OVERLAY_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/machine/machine.h"

namespace host::overlay {

struct Entry {
    bool gone = false;         // deleted or removed
    bool made = false;         // not on the disk: made by the dry run
    bool isDirectory = false;  // made entries
    bool hasAttributes = false;
    unsigned attributes = 0;   // kAttrReadOnly and the DOS bits
    bool hasContent = false;
    std::string content;
};

bool Empty();
void Clear();
// The entry kept for a host path, or null.
const Entry* Find(const std::string& hostPath);

void MarkGone(const std::string& hostPath);
void SetAttributes(const std::string& hostPath, unsigned attributes);
// `made`: the file was not there before.
void SetContent(const std::string& hostPath, const std::string& content, bool made);
void MakeDirectory(const std::string& hostPath);
// Drops what is kept for a host path: the disk holds it now.
void Forget(const std::string& hostPath);

// Applies the kept changes to what the disk says about an entry of
// `directory`; false when the entry is gone (or was never there).
bool AdjustEntry(const std::string& directory, const std::string& name, bool onDisk,
                 DirEntry* entry);
// Drops gone names and adds made ones.
void AdjustNames(const std::string& directory, std::vector<std::string>* names);

// The names made in `directory` (not on the disk), or null when none are.
const std::set<std::string>* MadeIn(const std::string& directory);
// Moves on whenever a name could come to stand for another entry than
// before: an entry marked gone, made or forgotten.
uint64_t Generation();

}  // namespace host::overlay

#endif
