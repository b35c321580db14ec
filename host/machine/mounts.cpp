/*
 * Turns a statx answer, fresh or already in the caller's hands, into a device number and mount id
 * to compare; an installed test probe is asked first, and the disk's answer counts only for paths
 * the probe does not know.
 */
#include "host/machine/mounts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace host::mounts {
namespace {

Probe testProbe = nullptr;

Probe& TestProbe() { return testProbe; }

void FromStatx(const struct statx& info, Identity* identity) {
    identity->device = makedev(info.stx_dev_major, info.stx_dev_minor);
    // Without the mask bit the kernel gave no id; 0 then leaves two such identities to be told
    // apart by device alone.
    identity->mountId = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : 0;
}

}  // namespace

void IdentityFromLook(const std::string& path, const struct statx& info, Identity* identity) {
    if (TestProbe() != nullptr && TestProbe()(path, identity)) return;
    FromStatx(info, identity);
}

bool Probing() { return TestProbe() != nullptr; }

bool IdentityOf(int handle, const std::string& name, const std::string& path, Identity* identity) {
    if (TestProbe() != nullptr && TestProbe()(path, identity)) return true;
    struct statx info {};
    const bool relative = handle >= 0;
    // statx takes an empty name as the handle itself only with AT_EMPTY_PATH.
    const int flags = AT_SYMLINK_NOFOLLOW | (relative && name.empty() ? AT_EMPTY_PATH : 0);
    if (statx(relative ? handle : AT_FDCWD, relative ? name.c_str() : path.c_str(), flags, STATX_MNT_ID, &info) !=
        0)
        return false;
    FromStatx(info, identity);
    return true;
}

void SetProbeForTesting(Probe probe) { TestProbe() = probe; }

}  // namespace host::mounts
