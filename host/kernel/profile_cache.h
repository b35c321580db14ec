// The profiles of one machine, each read and indexed once and kept until it
// changes: by this run's own writes, or on the disk, which each use checks
// (device, inode, size, modification and change times). A file modified
// within the file system's clock granularity of the moment it was read
// could change again without its time telling, so it is read afresh until
// that moment has passed.
#ifndef QUARN_HOST_KERNEL_PROFILE_CACHE_H
#define QUARN_HOST_KERNEL_PROFILE_CACHE_H

#include <cstddef>
#include <memory>
#include <string>

#include "host/kernel/profile_text.h"
#include "host/machine/machine.h"

namespace host::profile {

// The indexed text of the existing profile at `where`; null when it cannot
// be read.
std::shared_ptr<const IndexedText> CachedProfile(Machine& machine, const Resolved& where);

// After this run wrote `text` to the profile at `where`.
void RememberProfile(Machine& machine, const Resolved& where, std::string text);

// How many times a profile was read from the disk.
size_t ProfileReads();

// Drops every profile kept (another machine, or nothing cached at all).
void ForgetProfiles();

}  // namespace host::profile

#endif
