/*
 * Finds the folder whose subfolders are the program groups and reads the shortcuts in them, asking
 * the machine afresh on each call. ListGroups and ReadGroup both start from FindProgramsFolder and
 * apply the same folder and separator tests, so they agree on what a group is. The helpers turn a
 * path that does not resolve into an empty string or list, which moves the search on to its next
 * candidate.
 */
#include "host/progman/start_menu.h"

#include "host/machine/names.h"
#include "host/machine/registry.h"

namespace host::progman {

namespace {

const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kUserPrograms[] = "AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";

// The canonical path of a folder of the image (not a drive's root, not a
// link), or "".
std::string FolderPath(const Machine& machine, const std::string& windowsPath) {
    Resolved folder;
    if (windowsPath.empty() || machine.Resolve(windowsPath, NameMatch::Win32, &folder) != kOk) return "";
    if (!folder.exists || folder.isRoot || folder.entry.isLink || (folder.entry.attributes & kAttrDirectory) == 0)
        return "";
    return folder.windowsPath;
}

std::string ShellFoldersPrograms(const Machine& machine) {
    Registry& registry = machine.registry();
    RegistryKey key;
    if (registry.OpenKey(Registry::Root(RegistryRoot::CurrentUser), kShellFolders, &key) != kRegOk) return "";
    uint32_t type = 0;
    std::string data;
    if (registry.QueryValue(key, "Programs", &type, &data) != kRegOk || type != kRegTypeSz) return "";
    // The stored string may carry its terminating NUL, which would otherwise become part of the
    // path; without one, find gives npos and the whole value is kept.
    return data.substr(0, data.find('\0'));
}

// A folder that does not resolve, whether missing or ambiguous, gives no entries; ReadGroup relies
// on this to leave an ambiguous group empty.
std::vector<DirEntry> Entries(const Machine& machine, const std::string& folder) {
    std::vector<DirEntry> entries;
    Resolved resolved;
    if (machine.Resolve(folder, NameMatch::Win32, &resolved) == kOk && resolved.exists)
        machine.List(resolved, &entries);
    return entries;
}

bool IsFolder(const DirEntry& entry) { return (entry.attributes & kAttrDirectory) != 0 && !entry.isLink; }

}  // namespace

std::string FindProgramsFolder(const Machine& machine) {
    // An unset or unusable registry value arrives here as "", which FolderPath turns down before
    // resolving anything.
    std::string found = FolderPath(machine, ShellFoldersPrograms(machine));
    if (found.empty()) found = FolderPath(machine, machine.WindowsDirectory() + "\\Start Menu\\Programs");
    if (!found.empty()) return found;
    for (const DirEntry& user : Entries(machine, "C:\\users")) {
        if (!IsFolder(user) || names::EqualsIgnoringCase(user.longName, "Public")) continue;
        found = FolderPath(machine, "C:\\users\\" + user.longName + "\\" + kUserPrograms);
        if (!found.empty()) return found;
    }
    return "";
}

// A name that holds a separator (a Linux file system allows it) would be
// read as several names in a Windows path, which may climb out of the
// Programs folder: such an entry is no group and no item.
static bool HoldsSeparator(const std::string& name) { return name.find_first_of("\\/") != std::string::npos; }

bool IsShortcutName(const std::string& fileName) {
    // The length test comes first to keep the start of substr in range; being strict, it also
    // refuses a bare ".lnk", whose item name would be empty.
    return fileName.size() > 4 && names::EqualsIgnoringCase(fileName.substr(fileName.size() - 4), ".lnk");
}

std::vector<std::string> ListGroups(const Machine& machine) {
    std::vector<std::string> groups;
    std::string programs = FindProgramsFolder(machine);
    if (programs.empty()) return groups;
    for (const DirEntry& entry : Entries(machine, programs)) {
        if (IsFolder(entry) && !HoldsSeparator(entry.longName)) groups.push_back(entry.longName);
    }
    return groups;
}

bool ReadGroup(const Machine& machine, const std::string& name, StartMenuGroup* group) {
    std::string programs = FindProgramsFolder(machine);
    if (programs.empty()) return false;
    for (const DirEntry& entry : Entries(machine, programs)) {
        if (!IsFolder(entry) || HoldsSeparator(entry.longName) || !names::EqualsIgnoringCase(entry.longName, name))
            continue;
        // Filled aside and copied at the end, so *group stays untouched when no folder matches.
        StartMenuGroup read;
        read.name = entry.longName;
        read.path = programs + "\\" + entry.longName;
        Resolved folder;
        // Two folders such as "Games" and "GAMES" can make this path ambiguous. Entries then fails
        // on the same path, so the group is still returned, flagged and without items.
        read.ambiguous = machine.Resolve(read.path, NameMatch::Win32, &folder) == kErrAmbiguousName;
        for (const DirEntry& file : Entries(machine, read.path)) {
            if ((file.attributes & kAttrDirectory) != 0 || !IsShortcutName(file.longName) ||
                HoldsSeparator(file.longName))
                continue;
            StartMenuItem item;
            item.name = file.longName.substr(0, file.longName.size() - 4);
            item.path = read.path + "\\" + file.longName;
            Resolved resolved;
            // When the path does not resolve, the link keeps its default values, yet the item is
            // still listed by name.
            if (machine.Resolve(item.path, NameMatch::Win32, &resolved) == kOk)
                ReadShellLink(machine, resolved, &item.link);
            read.items.push_back(item);
        }
        *group = read;
        return true;
    }
    return false;
}

}  // namespace host::progman
