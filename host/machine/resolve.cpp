// Windows paths against the image: parsing, walking the drive's directories
// by their long or short names, and listing a directory.
//
// The walk never follows a link: every directory on the way is a real
// directory below the drive's root, so nothing resolved lies outside it.
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "host/machine/disk.h"
#include "host/machine/machine.h"
#include "host/machine/machine_state.h"
#include "host/machine/names.h"
#include "host/machine/overlay.h"

namespace host {
namespace {

// One component as the host's path parser leaves it. Windows drops the
// trailing dots and spaces of a name; DOS reads "NAME." as "NAME".
std::string_view TrimComponent(std::string_view part, NameMatch match) {
    if (part == "." || part == "..") return part;
    if (match == NameMatch::Win32) {
        while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
    } else if (part.size() > 1 && part.find('.') == part.size() - 1) {
        part.remove_suffix(1);
    }
    return part;
}

// Applies the written components (between backslashes) to `components`:
// "." is dropped and ".." stops at the root.
void ApplyComponents(std::string_view text, NameMatch match, std::vector<std::string>* components) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\\', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = TrimComponent(text.substr(start, end - start), match);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!components->empty()) components->pop_back();
            continue;
        }
        components->emplace_back(part);
    }
}

// The entry of `directory` that `name` stands for, as the directory cache
// finds it (looked at on the disk again for the path's last name); a
// directory that cannot be listed still yields an exact name.
DirectoryCache::Answer FindEntry(DirectoryCache& directories, const std::string& directory,
                                 const std::string& name, NameMatch match, bool last, DirEntry* entry) {
    const DirectoryCache::Answer answer = directories.Find(directory, name, match, last, entry);
    if (answer != DirectoryCache::Answer::Unreadable) return answer;
    return disk::ReadEntry(directory, HostNameOf(name), entry) ? DirectoryCache::Answer::Found
                                                               : DirectoryCache::Answer::Missing;
}

std::string DriveText(char drive) { return std::string(1, drive) + ":"; }

}  // namespace

int Machine::Resolve(const std::string& windowsPath, NameMatch match, Resolved* out, bool lookAtLastName) const {
    *out = Resolved{};
    std::string path = windowsPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return kErrPathNotFound;

    char drive = state_->currentDrive;
    size_t start = 0;
    if (path.size() >= 2 && path[1] == ':') {
        drive = names::UpperAscii(path[0]);
        if (drive < 'A' || drive > 'Z') return kErrPathNotFound;
        start = 2;
    }
    out->drive = drive;

    std::vector<std::string> components;
    components.reserve(16);
    const bool rooted = start < path.size() && path[start] == '\\';
    if (!rooted) {
        // Relative to the drive's current directory, read in the same form
        // as the path: the DOS services see it by its short names.
        const std::string current = CurrentDirectory(drive);
        std::string base = current.substr(2);
        if (match == NameMatch::Dos) {
            Resolved resolvedCurrent;
            if (Resolve(current, NameMatch::Win32, &resolvedCurrent) == kOk &&
                resolvedCurrent.exists)
                base = resolvedCurrent.shortPath.substr(2);
        }
        ApplyComponents(base, NameMatch::Win32, &components);
    }
    ApplyComponents(std::string_view(path).substr(start), match, &components);

    out->fullPath = DriveText(drive) + "\\";
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0) out->fullPath += '\\';
        out->fullPath += components[i];
    }

    const auto root = state_->drives.find(drive);
    if (root == state_->drives.end()) {
        for (const LeftOutDrive& leftOut : state_->leftOutDrives)
            if (leftOut.letter == drive) return kErrNotReady;
        return kErrAccessDenied;
    }

    // The host directory walked to so far: the drive's root, the memo's or
    // `walked`.
    const std::string* hostDir = &root->second;
    std::string walked;
    out->windowsPath = DriveText(drive);
    out->shortPath = DriveText(drive);
    if (components.empty()) {
        out->hostPath = *hostDir;
        out->windowsPath += "\\";
        out->shortPath += "\\";
        out->isRoot = true;
        out->exists = true;
        out->entry.attributes = kAttrDirectory;
        struct stat info {};
        if (stat(hostDir->c_str(), &info) == 0) out->entry.modified = info.st_mtime;
        return kOk;
    }

    // A path in the directory of the last one walks no directory again.
    WalkMemo& memo = state_->lastWalk;
    const bool memoable = rooted;
    size_t first = 0;
    if (memoable && memo.valid && memo.generation == state_->directories.Generation() &&
        memo.overlayGeneration == overlay::Generation() && memo.drive == drive &&
        memo.match == match && memo.components.size() + 1 == components.size() &&
        std::equal(memo.components.begin(), memo.components.end(), components.begin())) {
        hostDir = &memo.hostDir;
        out->windowsPath = memo.windowsPath;
        out->shortPath = memo.shortPath;
        first = components.size() - 1;
    }

    for (size_t i = first; i < components.size(); ++i) {
        const std::string& name = components[i];
        const bool last = i + 1 == components.size();
        if (last && first == 0 && memoable) {
            memo.valid = true;
            memo.generation = state_->directories.Generation();
            memo.overlayGeneration = overlay::Generation();
            memo.drive = drive;
            memo.match = match;
            memo.components.assign(components.begin(), components.end() - 1);
            memo.hostDir = *hostDir;
            memo.windowsPath = out->windowsPath;
            memo.shortPath = out->shortPath;
        }
        if (names::IsDeviceName(name)) return last ? kErrAccessDenied : kErrPathNotFound;

        DirEntry entry;
        // A name no Windows file system holds ("a:b", "a*b") names no
        // entry: such an entry is found by the name it shows, its short name.
        const bool matchable = !names::HasWildcard(name) && names::IsCreatableName(name) &&
                               (match == NameMatch::Win32 || IsLegal83(name));
        DirectoryCache::Answer answer =
            matchable ? FindEntry(state_->directories, *hostDir, name, match, last && lookAtLastName, &entry)
                      : DirectoryCache::Answer::Missing;
        // The DOS services find no long name; one that two entries answer
        // to is still no path to anything, on any host.
        if (!matchable && match == NameMatch::Dos && !names::HasWildcard(name) && names::IsCreatableName(name) &&
            state_->directories.Find(*hostDir, name, NameMatch::Win32, false, nullptr) ==
                DirectoryCache::Answer::Ambiguous)
            answer = DirectoryCache::Answer::Ambiguous;
        if (answer == DirectoryCache::Answer::Ambiguous) {
            // Which of the entries the path means cannot be told: it leads
            // to none of them, and names no new entry either.
            out->hostPath.clear();
            out->windowsPath.clear();
            out->shortPath.clear();
            return kErrAmbiguousName;
        }
        const bool found = answer == DirectoryCache::Answer::Found;
        if (!last) {
            if (!found || entry.isLink || (entry.attributes & kAttrDirectory) == 0)
                return kErrPathNotFound;
            walked = disk::Join(*hostDir, entry.hostName);
            hostDir = &walked;
            out->windowsPath.append(1, '\\').append(entry.longName);
            out->shortPath.append(1, '\\').append(entry.shortName);
            continue;
        }
        if (found) {
            out->exists = true;
            out->hostPath = disk::Join(*hostDir, entry.hostName);
            out->windowsPath.append(1, '\\').append(entry.longName);
            out->shortPath.append(1, '\\').append(entry.shortName);
            out->entry = std::move(entry);
        } else {
            // What a new entry of this name would be called: DOS writes its
            // names in capitals.
            const std::string newName = match == NameMatch::Dos ? names::UpperAscii(name) : name;
            out->hostPath = disk::Join(*hostDir, HostNameOf(newName));
            out->windowsPath += "\\" + newName;
            out->shortPath += "\\" + newName;
        }
    }
    return kOk;
}

namespace {

bool IsListable(const Resolved& directory) {
    return directory.isRoot ||
           (directory.exists && !directory.entry.isLink && (directory.entry.attributes & kAttrDirectory) != 0);
}

}  // namespace

int Machine::List(const Resolved& directory, std::vector<DirEntry>* entries) const {
    entries->clear();
    if (!IsListable(directory)) return kErrPathNotFound;
    // No search, and so no walk, crosses into a file system mounted there.
    if (state_->DirectoryOnMountInDrive(directory.drive, directory.hostPath)) return kErrNotSameDevice;
    return state_->directories.List(directory.hostPath, entries) ? kOk : kErrPathNotFound;
}

int Machine::ListNames(const Resolved& directory, std::vector<DirEntry>* entries) const {
    entries->clear();
    if (!IsListable(directory)) return kErrPathNotFound;
    if (state_->DirectoryOnMountInDrive(directory.drive, directory.hostPath)) return kErrNotSameDevice;
    return state_->directories.ListNames(directory.hostPath, entries) ? kOk : kErrPathNotFound;
}

size_t Machine::DirectoryReads() const { return state_->directories.Reads() + disk::NamesReads(); }

bool Machine::Refresh(const Resolved& directory, DirEntry* entry) const {
    if (!state_->directories.Entry(directory.hostPath, entry->hostName, entry)) return false;
    state_->directories.HandOut(directory.hostPath, entry->hostName);
    return true;
}

void Machine::HandedOut(const Resolved& path) const {
    if (!path.exists || path.isRoot || path.hostPath.empty()) return;
    state_->directories.HandOut(disk::ParentOf(path.hostPath), path.entry.hostName);
}

}  // namespace host
