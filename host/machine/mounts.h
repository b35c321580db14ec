// Which mount an entry of the disk belongs to. A file system mounted inside
// a drive (a bind mount of the user's home, a USB disk) is not part of the
// image: nothing in it is listed, deleted or changed, as `rm
// --one-file-system` leaves it. The device alone does not tell a bind mount
// of the same file system, so the mount's id is compared as well.
#ifndef QUARN_HOST_MACHINE_MOUNTS_H
#define QUARN_HOST_MACHINE_MOUNTS_H

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace host::mounts {

struct Identity {
    uint64_t device = 0;
    uint64_t mountId = 0;  // 0 where the kernel does not say
    bool operator==(const Identity&) const = default;
};

// The identity of the entry `name` relative to the directory handle
// `handle` (the handle's own directory when `name` is empty), or of the
// host path `path` when there is no handle; no link is followed. False when
// it cannot be read.
bool IdentityOf(int handle, const std::string& name, const std::string& path, Identity* identity);

// The same from a statx of the entry at `path` that asked for STATX_MNT_ID,
// already made (a look at the entry that tells its mount with it).
void IdentityFromLook(const std::string& path, const struct statx& info, Identity* identity);
// Whether a test stands in for the disk (SetProbeForTesting): a caller that
// would take an identity from a look it made then asks IdentityFromLook with
// the path.
bool Probing();

// Tests stand in for the disk: `probe` answers for every host path it knows
// (true), the disk for the others; null gives the disk back.
using Probe = bool (*)(const std::string& path, Identity* identity);
void SetProbeForTesting(Probe probe);

}  // namespace host::mounts

#endif
