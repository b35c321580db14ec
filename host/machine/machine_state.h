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
#include "host/machine/mounts.h"
#include "host/machine/registry.h"

namespace host {

// The directories on the way to the last path resolved, so that the next
// path in the same directory walks none of them again. It holds while the
// directory cache's generation is unchanged (see DirectoryCache::Generation).
struct WalkMemo {
    bool valid = false;
    uint64_t generation = 0;         // of the directory cache
    uint64_t overlayGeneration = 0;  // of a dry run's changes
    char drive = 0;
    NameMatch match = NameMatch::Win32;
    std::vector<std::string> components;  // as written, after "." and ".."
    std::string hostDir;
    std::string windowsPath;
    std::string shortPath;
};

struct Machine::State {
    std::string prefix;                   // as opened
    HostMode hostMode = HostMode::Win95;
    std::map<char, std::string> drives;   // letter -> host directory (real path)
    std::vector<std::string> refusedDrives;  // why each overlapping link is no drive
    std::vector<Machine::LeftOutDrive> leftOutDrives;  // every link that is no drive, and why
    char currentDrive = 'C';
    std::map<char, std::string> currentDirectories;  // letter -> "C:\APP"
    std::unique_ptr<Registry> registry;   // read when first used
    DirectoryCache directories;           // the directories this run has read
    // Attributes set on a file with more than one link: its mode and
    // user.DOSATTRIB are its other names' too, which may lie outside the
    // image, so they are never written; the file is taken to have these for
    // the rest of the run (deleting it needs no mode change). By host path.
    std::map<std::string, unsigned> heldAttributes;

    std::map<char, mounts::Identity> driveMounts;  // each drive root's, once needed

    // True when `path` (the entry, or for one that does not exist its
    // directory) lies on a file system mounted inside its drive, not on
    // that of the drive's root. What cannot be looked at (gone, or made
    // only in a dry run) is on no other. With `asLooked`, for a change made
    // right after `path` was resolved, the mount the resolving look told is
    // taken where it told one, rather than looked at again.
    bool OnMountInDrive(const Resolved& path, bool asLooked = false);
    // The same for a directory of the drive.
    bool DirectoryOnMountInDrive(char drive, const std::string& hostDirectory);
    // The mount of a drive's root, read once; false when it cannot be.
    bool RootMount(char drive, mounts::Identity* identity);

    // The attributes this run takes a file to have: those it set on a file
    // with more than one link, else `onDisk`.
    unsigned Held(const std::string& hostPath, unsigned onDisk) const {
        const auto held = heldAttributes.find(hostPath);
        return held == heldAttributes.end() ? onDisk : held->second;
    }
    WalkMemo lastWalk;
    std::map<std::string, Resolved> pendingWrites;  // by host path: kept for write-back
};

}  // namespace host

#endif
