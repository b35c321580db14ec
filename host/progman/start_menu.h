// The Start Menu of the machine image as Program Manager sees it: the
// folders of its Programs folder are the groups, the shortcut files in
// them the items. Everything goes through the machine.
#ifndef QUARN_HOST_PROGMAN_START_MENU_H
#define QUARN_HOST_PROGMAN_START_MENU_H

#include <string>
#include <vector>

#include "host/machine/machine.h"
#include "host/progman/shell_link.h"

namespace host::progman {

// The Programs folder: the "Programs" value of the user's Explorer "Shell
// Folders" key when it names a folder of the image; else the Windows
// directory's "Start Menu\Programs" (Windows 95 without user profiles);
// else the first user's "AppData\Roaming\Microsoft\Windows\Start
// Menu\Programs" under C:\users (Wine's layout; Public is no user). Its
// canonical Windows path, or "" when the image has none of these.
std::string FindProgramsFolder(const Machine& machine);

struct StartMenuItem {
    std::string name;      // the file name without ".lnk"
    std::string path;      // the shortcut file's Windows path
    ShellLink link;        // empty when the file is not a readable shortcut
};

struct StartMenuGroup {
    std::string name;      // the folder's name, as on the disk
    std::string path;      // its Windows path
    std::vector<StartMenuItem> items;  // in listing order
    // Another folder answers to the name too (it differs only in letter
    // case): which one is the group cannot be told, so none of its items
    // is read, and nothing in it is changed.
    bool ambiguous = false;
};

// The names of the groups, in listing order. Folders that are links are
// not groups; nested folders are not looked into.
std::vector<std::string> ListGroups(const Machine& machine);

// Reads the group of this name (without regard to case) with its items;
// false when there is none.
bool ReadGroup(const Machine& machine, const std::string& name, StartMenuGroup* group);

// True when a file name is a shortcut's: a name before ".lnk", in any case.
bool IsShortcutName(const std::string& fileName);

}  // namespace host::progman

#endif
