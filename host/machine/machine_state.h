// What a Machine holds, shared by the files that implement it.
#ifndef QUARN_HOST_MACHINE_MACHINE_STATE_H
#define QUARN_HOST_MACHINE_MACHINE_STATE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/machine/directory_cache.h"
#include "host/machine/machine.h"
#include "host/machine/registry.h"

namespace host {

// The directories on the way to the last path resolved, so that the next
// path in the same directory walks none of them again. It holds while the
// directory cache's generation is unchanged (see DirectoryCache::Generation).
struct WalkMemo {
    bool valid = false;
    uint64_t generation = 0;
    char drive = 0;
    NameMatch match = NameMatch::Win32;
    std::vector<std::string> components;  // as written, after "." and ".."
    std::string hostDir;
    std::string windowsPath;
    std::string shortPath;
};

struct Machine::State {
    std::string prefix;                   // as opened
    Profile profile = Profile::Win95;
    std::map<char, std::string> drives;   // letter -> host directory (real path)
    std::vector<std::string> refusedDrives;  // why each overlapping link is no drive
    char currentDrive = 'C';
    std::map<char, std::string> currentDirectories;  // letter -> "C:\APP"
    std::unique_ptr<Registry> registry;   // read when first used
    DirectoryCache directories;           // the directories this run has read
    WalkMemo lastWalk;
    std::map<std::string, Resolved> pendingWrites;  // by host path: kept for write-back
};

}  // namespace host

#endif
