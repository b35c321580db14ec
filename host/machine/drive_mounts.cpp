// Whether an entry lies on its drive's own file system (host/machine/mounts.h).
#include "host/machine/disk.h"
#include "host/machine/machine_state.h"
#include "host/machine/mounts.h"

namespace host {

bool Machine::State::RootMount(char drive, mounts::Identity* identity) {
    const auto known = driveMounts.find(drive);
    if (known != driveMounts.end()) {
        *identity = known->second;
        return true;
    }
    const auto root = drives.find(drive);
    if (root == drives.end() || !mounts::IdentityOf(-1, std::string(), root->second, identity)) return false;
    driveMounts[drive] = *identity;
    return true;
}

bool Machine::State::DirectoryOnMountInDrive(char drive, const std::string& hostDirectory) {
    mounts::Identity root;
    mounts::Identity here;
    return RootMount(drive, &root) &&
           mounts::IdentityOf(directories.Handle(hostDirectory), std::string(), hostDirectory, &here) && here != root;
}

bool Machine::State::OnMountInDrive(const Resolved& path, bool asLooked) {
    if (path.isRoot) return false;
    const std::string directory = disk::ParentOf(path.hostPath);
    if (!path.exists) return DirectoryOnMountInDrive(path.drive, directory);
    mounts::Identity root;
    if (!RootMount(path.drive, &root)) return false;
    // The look that resolved the path told its mount: a change made through
    // it goes by that, as it goes by the rest of what the look told.
    mounts::Identity here;
    if (asLooked && path.entry.mountKnown) {
        here.device = path.entry.device;
        here.mountId = path.entry.mountId;
        return here != root;
    }
    return mounts::IdentityOf(directories.Handle(directory), path.entry.hostName, path.hostPath, &here) &&
           here != root;
}

}  // namespace host
