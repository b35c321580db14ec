// Opening a machine image and its drives.
#include "host/machine/machine.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <vector>

#include "host/machine/codepage.h"
#include "host/machine/disk.h"
#include "host/machine/machine_state.h"
#include "host/machine/names.h"

namespace host {
namespace {

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "d:" (either case) -> 'D'; anything else (com1, "c::", ...) -> 0.
char DriveLetterOfDevice(const std::string& name) {
    if (name.size() != 2 || name[1] != ':') return 0;
    const char letter = names::UpperAscii(name[0]);
    return (letter >= 'A' && letter <= 'Z') ? letter : 0;
}

// Two letters for one place would let a path on one drive name what the
// other drive's paths are checked against (D:\SYSTEM32 for C:\WINDOWS\SYSTEM32),
// so a drive may neither lie inside, equal nor hold one mapped before it.
bool OverlapsAMappedDrive(const std::map<char, std::string>& drives, const std::string& link,
                          const std::string& target, std::string* refusal) {
    for (const auto& [letter, root] : drives) {
        const char* how = target == root               ? "the same place as"
                          : disk::IsWithin(target, root) ? "inside"
                          : disk::IsWithin(root, target) ? "a directory that holds"
                                                         : nullptr;
        if (how == nullptr) continue;
        *refusal = link + " leads to " + target + ", " + how + " drive " + std::string(1, letter) +
                   ": (" + root + "); it is not used as a drive";
        return true;
    }
    return false;
}

// Why a dosdevices link whose target cannot be used is no drive.
std::string UnusableDriveText(const std::string& link, const std::string& target) {
    if (target.empty()) {
        std::error_code failed;
        const std::string written = std::filesystem::read_symlink(link, failed).string();
        return link + (written.empty() ? std::string(" leads nowhere") : " leads to " + written + ", which does not exist");
    }
    if (!IsDirectory(target)) return link + " leads to " + target + ", which is no directory";
    return link + " leads to " + target +
           ", outside the machine image; name that directory with --allow-drive DIR to use it as a drive";
}

}  // namespace

Machine::Machine() : state_(std::make_unique<State>()) {}
Machine::~Machine() = default;

std::unique_ptr<Machine> Machine::Open(const std::string& prefix, HostMode mode,
                                       std::string* error,
                                       const std::vector<std::string>& allowedOutside) {
    const std::string realPrefix = disk::RealPath(prefix);
    if (realPrefix.empty() || !IsDirectory(realPrefix)) {
        if (error) *error = "no machine image at " + prefix;
        return nullptr;
    }
    // A drive leads outside the image only into a directory the person named.
    std::vector<std::string> allowed;
    for (const std::string& directory : allowedOutside) {
        const std::string real = disk::RealPath(directory);
        if (!real.empty()) allowed.push_back(real);
    }
    const auto mayUse = [&](const std::string& target) {
        if (disk::IsWithin(target, realPrefix)) return true;
        for (const std::string& root : allowed)
            if (disk::IsWithin(target, root)) return true;
        return false;
    };

    const std::string driveCLink = disk::Join(prefix, "drive_c");
    const std::string driveC = disk::RealPath(disk::Join(realPrefix, "drive_c"));
    if (driveC.empty() || !IsDirectory(driveC)) {
        if (error) *error = "the machine image " + prefix + " has no drive_c directory";
        return nullptr;
    }
    if (!mayUse(driveC)) {
        if (error)
            *error = driveCLink + " leads to " + driveC +
                     ", outside the machine image";
        return nullptr;
    }

    // The prefix holds the registry hives and dosdevices: a drive_c that
    // is the prefix or lies above it would let the program delete them.
    if (disk::IsWithin(realPrefix, driveC)) {
        if (error)
            *error = driveCLink + " leads to " + driveC +
                     ", which holds the machine image's own registry and devices; it is never a drive";
        return nullptr;
    }

    // The names of the disk are UTF-8; the program sees them in the code
    // page the image was made in.
    codepage::Use(codepage::ImageCodePage(disk::Join(realPrefix, "system.reg")));

    std::unique_ptr<Machine> machine(new Machine());
    machine->state_->prefix = prefix;
    machine->state_->hostMode = mode;
    machine->state_->drives['C'] = driveC;

    // Other drives: dosdevices links whose target lies inside the image (or
    // in an allowed directory). A link to "/" or to a directory elsewhere
    // would hand the program the whole Linux system, so it is not a drive.
    // Nor is one that reaches the prefix's own files (the prefix itself,
    // a directory above it, dosdevices), or one that shares directories
    // with drive C: a second letter for C's files would name the Windows
    // and System directories, and C's root, past every check on them.
    const std::string devicesDir = disk::RealPath(disk::Join(realPrefix, "dosdevices"));
    const auto isOwnOrAlias = [&](const std::string& target) {
        return disk::IsWithin(realPrefix, target) || disk::IsWithin(target, driveC) ||
               disk::IsWithin(driveC, target) || (!devicesDir.empty() && disk::IsWithin(target, devicesDir));
    };
    std::vector<std::string> devices;
    if (disk::ReadNames(disk::Join(realPrefix, "dosdevices"), &devices)) {
        std::map<char, std::string> links;  // letter -> device name, by letter
        for (const std::string& device : devices) {
            const char letter = DriveLetterOfDevice(device);
            if (letter != 0 && letter != 'C') links.emplace(letter, device);
        }
        for (const auto& [letter, device] : links) {
            const std::string link = disk::Join(disk::Join(prefix, "dosdevices"), device);
            const std::string target =
                disk::RealPath(disk::Join(disk::Join(realPrefix, "dosdevices"), device));
            if (target.empty() || !IsDirectory(target) || !mayUse(target)) {
                machine->state_->leftOutDrives.push_back({letter, UnusableDriveText(link, target)});
                continue;
            }
            std::string refusal;
            if (!OverlapsAMappedDrive(machine->state_->drives, link, target, &refusal) &&
                isOwnOrAlias(target))
                refusal = link + " leads to " + target +
                          ", among the machine image's own files; it is not used as a drive";
            if (!refusal.empty()) {
                machine->state_->refusedDrives.push_back(refusal);
                machine->state_->leftOutDrives.push_back({letter, refusal});
                continue;
            }
            machine->state_->drives[letter] = target;
        }
    }
    return machine;
}

const std::string& Machine::prefix() const { return state_->prefix; }

Registry& Machine::registry() const {
    if (!state_->registry) state_->registry = std::make_unique<Registry>(state_->prefix);
    return *state_->registry;
}
HostMode Machine::hostMode() const { return state_->hostMode; }

void Machine::MapDrive(char letter, const std::string& hostDir) {
    letter = names::UpperAscii(letter);
    if (letter < 'A' || letter > 'Z') return;
    std::string root = disk::RealPath(hostDir);
    if (root.empty()) {
        std::error_code ignored;
        root = disk::LexicallyNormal(std::filesystem::absolute(hostDir, ignored).string());
    }
    state_->drives[letter] = root;
    state_->driveMounts.erase(letter);
    state_->lastWalk.valid = false;  // it may have walked the drive's old root
}

const std::vector<std::string>& Machine::RefusedDrives() const { return state_->refusedDrives; }
const std::vector<Machine::LeftOutDrive>& Machine::LeftOutDrives() const { return state_->leftOutDrives; }

std::vector<char> Machine::Drives() const {
    std::vector<char> letters;
    for (const auto& [letter, root] : state_->drives) letters.push_back(letter);
    return letters;
}

std::string Machine::DriveRoot(char letter) const {
    const auto found = state_->drives.find(names::UpperAscii(letter));
    return found == state_->drives.end() ? std::string() : found->second;
}

}  // namespace host
