// The bundled example installation, uninstalled silently from a copy of the
// example image: exactly the expected survivors remain.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "tests/program_fixture.h"
#include "tests/registry_helpers.h"

namespace {

using host::RegistryRoot;
using testing_support::Dword;
using testing_support::GetRegValue;
using testing_support::RegKeyExists;
using testing_support::Sz;

// The example is copied into the image before the machine boots, so the run starts from the
// installed state with its registry files already there.
class ExampleImage : public testing_support::ProgramTest {
protected:
    void SetUp() override {
        testing_support::CopyExample(image);
        Boot(host::HostMode::Win95);
    }
};

TEST_F(ExampleImage, SilentUninstallLeavesExactlyTheExpectedSurvivors) {
    EXPECT_EQ(RunWinMain("/S C:\\STARNOTE\\INSTALL.LOG"), 0) << Trace();

    // The Start Menu keeps the user's own shortcut; the installation's group went with its items.
    const std::string menu = "drive_c/users/user/AppData/Roaming/Microsoft/Windows/Start Menu/";
    // The whole set is compared, so a leftover and a wrongly removed entry both fail the test.
    // Directories end in a slash. Nothing under STARNOTE is listed, so that directory must be gone
    // along with its log.
    EXPECT_EQ(image.Entries(), (std::set<std::string>{
                                "dosdevices/", "dosdevices/c:", "drive_c/", "drive_c/windows/",
                                "drive_c/windows/system/", "drive_c/windows/system/STARCTL.DLL",
                                "drive_c/windows/win.ini", "system.reg", "user.reg", "userdef.reg",
                                "drive_c/users/", "drive_c/users/user/", "drive_c/users/user/AppData/",
                                "drive_c/users/user/AppData/Roaming/", "drive_c/users/user/AppData/Roaming/Microsoft/",
                                "drive_c/users/user/AppData/Roaming/Microsoft/Windows/", menu,
                                menu + "Programs/", menu + "Programs/Accessories/",
                                menu + "Programs/Accessories/Notepad.lnk"}));
    // The edits keep the rest of the file as it was: Installed is back at 0, and the Starling Sans
    // entry keeps its name with an empty value.
    EXPECT_EQ(image.Read("drive_c/windows/win.ini"),
              "[windows]\r\nload=\r\nrun=\r\n\r\n[Fonts]\r\nStarling Sans (TrueType)=\r\nArial (TrueType)=ARIAL.FOT\r\n"
              "\r\n[Starling]\r\nInstalled=0\r\n");

    const std::string shared = testing_support::kSharedDlls;
    // STARCTL.DLL is still on disk and keeps a count of 1, while STARSANS.FOT ends with neither a
    // file nor a count.
    EXPECT_EQ(GetRegValue(RegistryRoot::LocalMachine, shared, "C:\\WINDOWS\\SYSTEM\\STARCTL.DLL"), Dword(1));
    EXPECT_FALSE(GetRegValue(RegistryRoot::LocalMachine, shared, "C:\\WINDOWS\\SYSTEM\\STARSANS.FOT"));
    EXPECT_FALSE(RegKeyExists(RegistryRoot::ClassesRoot, ".snt"));
    // Only the command key goes; its parent, open, must survive.
    EXPECT_FALSE(RegKeyExists(RegistryRoot::ClassesRoot, "StarlingNotes.Document\\shell\\open\\command"));
    EXPECT_TRUE(RegKeyExists(RegistryRoot::ClassesRoot, "StarlingNotes.Document\\shell\\open"));
    EXPECT_FALSE(RegKeyExists(RegistryRoot::LocalMachine, "Software\\Starling\\Notes\\1.2"));
    // Theme is set back to its old value, while Windows, another value in the same key, must not
    // be lost with it.
    EXPECT_EQ(GetRegValue(RegistryRoot::CurrentUser, "Software\\Starling\\Shared", "Theme"), Sz("Classic"));
    EXPECT_EQ(GetRegValue(RegistryRoot::CurrentUser, "Software\\Starling\\Shared", "Windows"), Dword(2));
    // A hive the run had no cause to change is left byte for byte.
    std::ifstream original(testing_support::SourceDir() + "/examples/machine/userdef.reg", std::ios::binary);
    // The stream iterators copy raw bytes, white space included. The extra parentheses stop the
    // line from being parsed as a function declaration.
    std::string userdef((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    EXPECT_EQ(image.Read("userdef.reg"), userdef);
}

}  // namespace
