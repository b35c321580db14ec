// An automatic uninstall on an image with the hives of a fresh Wine 8.0
// prefix, whose registry keeps the [desktop] and [windows] sections of
// win.ini: the entries an installer changed there are put back there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/program_fixture.h"
#include "tests/registry_helpers.h"

namespace fs = std::filesystem;

namespace {

using host::RegistryRoot;
using testing_support::GetRegValue;
using testing_support::SetRegValue;
using testing_support::Sz;

std::string FixtureDir() { return testing_support::SourceDir() + "/tests/data/wine-8.0-prefix"; }

class MappedIniRemoval : public testing_support::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(fs::exists(FixtureDir() + "/system.reg")) << "no Wine 8.0 hives at " << FixtureDir();
        for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
            fs::copy_file(FixtureDir() + "/" + hive, image.HostPath(hive), fs::copy_options::overwrite_existing);
            fs::permissions(image.HostPath(hive), fs::perms::owner_write, fs::perm_options::add);
        }
        Boot();
    }
};

TEST_F(MappedIniRemoval, ChangedEntriesGoBackWhereTheyAreKept) {
    // What the installer left: its wallpaper and blink rate in the registry,
    // where Wine put them, and a font in the file.
    SetRegValue(RegistryRoot::CurrentUser, "Control Panel\\Desktop", "Wallpaper", Sz("C:\\APP\\SAMPLE.BMP"));
    SetRegValue(RegistryRoot::CurrentUser, "Control Panel\\Desktop", "CursorBlinkRate", Sz("200"));
    const std::string winIni = "[Desktop]\r\nWallpaper=stale.bmp\r\n[Fonts]\r\nSample=sample.fot\r\n";
    image.Write("drive_c/windows/WIN.INI", winIni);
    image.Write("drive_c/APP/INSTALL.LOG",
                "*** Installation Started ***\r\nTitle: Sample\r\n"
                "INI File: WIN.INI\r\nINI Sect: Desktop\r\nINI Item: Wallpaper\r\nINI Val: C:\\APP\\SAMPLE.BMP\r\n"
                "INI Old: C:\\WINDOWS\\OLD.BMP\r\n"
                "INI File: C:\\WINDOWS\\WIN.INI\r\nINI Sect: windows\r\nINI Item: CursorBlinkRate\r\n"
                "INI Val: 200\r\n"
                "INI File: WIN.INI\r\nINI Sect: Fonts\r\nINI Item: Sample\r\nINI Val: sample.fot\r\n"
                "INI Old: old.fot\r\n");

    EXPECT_EQ(RunWinMain("/A C:\\APP\\INSTALL.LOG"), 0) << Trace();

    EXPECT_EQ(GetRegValue(RegistryRoot::CurrentUser, "Control Panel\\Desktop", "Wallpaper"),
              Sz("C:\\WINDOWS\\OLD.BMP"));
    // Without an old value the entry is emptied, as in a file.
    EXPECT_EQ(GetRegValue(RegistryRoot::CurrentUser, "Control Panel\\Desktop", "CursorBlinkRate"), Sz(""));
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"),
              "[Desktop]\r\nWallpaper=stale.bmp\r\n[Fonts]\r\nSample=old.fot\r\n");
    EXPECT_EQ(TraceWith("Editing INI File").size(), 3u) << Trace();
}

}  // namespace
