// Start Menus for tests on scratch images: the Programs folder the user's
// Shell Folders name, and real shortcut files in its groups.
#ifndef QUARN_HOST_PROGMAN_START_MENU_TESTING_H
#define QUARN_HOST_PROGMAN_START_MENU_TESTING_H

#include <gtest/gtest.h>

#include <string>

#include "host/machine/machine.h"
#include "host/machine/registry.h"
#include "host/progman/shell_link.h"

namespace host::progman::testing {

// Where Wine keeps a user's Programs folder, and its path below the prefix.
inline const char kWinePrograms[] = "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
inline const char kWineProgramsOnDisk[] = "drive_c/users/user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs";

// Names the folder in the user's Shell Folders as "Programs", and makes it
// unless told not to.
inline void UseProgramsFolder(const std::string& windowsPath = kWinePrograms, bool makeFolder = true) {
    Machine& machine = *CurrentMachine();
    if (makeFolder) {
        ASSERT_EQ(CreateFolderPath(machine, windowsPath), kOk);
    }
    Registry& registry = machine.registry();
    RegistryKey key;
    ASSERT_EQ(registry.CreateKey(Registry::Root(RegistryRoot::CurrentUser),
                                 "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", &key),
              kRegOk);
    ASSERT_EQ(registry.SetValue(key, "Programs", kRegTypeSz, windowsPath + '\0'), kRegOk);
}

// Writes "<item>.lnk" into the group's folder below Wine's Programs folder,
// making the folder when it is missing.
inline void AddShortcut(const std::string& group, const std::string& item, const std::string& target,
                        const std::string& arguments = "") {
    Machine& machine = *CurrentMachine();
    std::string folder = std::string(kWinePrograms) + "\\" + group;
    ASSERT_EQ(CreateFolderPath(machine, folder), kOk);
    ShellLink link;
    link.target = target;
    link.arguments = arguments;
    ASSERT_EQ(WriteShellLink(machine, folder + "\\" + item + ".lnk", link), kOk);
}

}  // namespace host::progman::testing

#endif
