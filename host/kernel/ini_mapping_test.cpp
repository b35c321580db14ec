// The profile functions where the registry maps sections of a profile: the
// mapping's names, then an image with the hives of a fresh Wine 8.0 prefix,
// whose registry keeps [desktop], [windows] and others of win.ini.
#include "host/kernel/ini_mapping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/kernel/ini_mapping_cases.h"
#include "host/kernel/ini_mapping_steps.h"
#include "host/machine/registry.h"
#include "tests/support/scratch_image.h"
#include "win16.h"

namespace fs = std::filesystem;

namespace {

using host::RegistryRoot;
using ini_mapping_steps::Show;

// The name starts after the last slash, backslash or colon that has something else behind it.
// Separators at the very end stay part of the name, so "C:\A\B.INI//" gives "B.INI//" and "C:\"
// stays whole.
TEST(IniMapping, TakesTheFileNameAlone) {
    struct Case {
        const char* file;
        const char* name;
    } cases[] = {
        {"WIN.INI", "WIN.INI"},        {"C:\\WINDOWS\\win.ini", "win.ini"}, {"C:/APP/app.ini", "app.ini"},
        {"C:app.ini", "app.ini"},      {"..\\app.ini", "app.ini"},          {"C:\\WINDOWS\\WIN.INI\\", "WIN.INI\\"},
        {"C:\\A\\B.INI//", "B.INI//"}, {"C:\\", "C:\\"},                    {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(host::profile::MappedFileName(c.file), c.name);
    }
}

// Any number of the marks !, # and @ may stand before USR: or SYS:, which must be in upper case
// with no blank before them. SYS: puts "Software\" in front of the path, even of an empty one.
TEST(IniMapping, ReadsTheKeyAMappingNames) {
    struct Case {
        const char* text;
        bool usable;
        RegistryRoot root;
        const char* path;
    } cases[] = {
        {"USR:Control Panel\\Desktop", true, RegistryRoot::CurrentUser, "Control Panel\\Desktop"},
        {"SYS:Microsoft\\Fonts", true, RegistryRoot::LocalMachine, "Software\\Microsoft\\Fonts"},
        {"!#@USR:A", true, RegistryRoot::CurrentUser, "A"},
        {"@@SYS:", true, RegistryRoot::LocalMachine, "Software\\"},
        {"USR:", true, RegistryRoot::CurrentUser, ""},
        {"usr:A", false, RegistryRoot::CurrentUser, ""},
        {" USR:A", false, RegistryRoot::CurrentUser, ""},
        {"!", false, RegistryRoot::CurrentUser, ""},
        {"HKEY_CURRENT_USER\\A", false, RegistryRoot::CurrentUser, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const host::profile::MappedKey key = host::profile::ParseMappedKey(c.text);
        EXPECT_EQ(key.usable, c.usable);
        // Root and path mean nothing in an unusable key, so the table's values for them are only
        // fillers.
        if (!c.usable) continue;
        EXPECT_EQ(key.root, c.root);
        EXPECT_EQ(key.path, c.path);
    }
}

std::string FixtureDir() { return testing_support::SourceDir() + "/tests/data/wine-8.0-prefix"; }

constexpr const char kDesktop[] = "Control Panel\\Desktop";
constexpr const char kWindows[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// Gives each test its own copy of the hives in a scratch image, so what one test writes does not
// reach the next or the fixture files.
class WineHives : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so missing hives give this
        // one message instead of many wrong values.
        ASSERT_TRUE(fs::exists(FixtureDir() + "/system.reg")) << "no Wine 8.0 hives at " << FixtureDir();
        for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
            fs::copy_file(FixtureDir() + "/" + hive, image_.HostPath(hive), fs::copy_options::overwrite_existing);
            // The copy can take over the permissions of its source; a read-only source tree would
            // otherwise leave hives that cannot be written.
            fs::permissions(image_.HostPath(hive), fs::perms::owner_write, fs::perm_options::add);
        }
        image_.Install();
    }

    // A value as a registry opened afresh from the disk finds it.
    std::optional<std::string> OnDisk(RegistryRoot root, const std::string& key, const std::string& name) {
        // A second registry over the same prefix, not the one the machine uses. A change that the
        // machine held only in memory would not be seen here.
        host::Registry registry(image_.prefix());
        host::RegistryKey opened;
        uint32_t type = 0;
        std::string data;
        if (registry.OpenKey(host::Registry::Root(root), key, &opened) != host::kRegOk ||
            registry.QueryValue(opened, name, &type, &data) != host::kRegOk)
            return std::nullopt;
        // Type and raw data together, so a test also notices a wrong type or a lost NUL.
        return std::to_string(type) + ":" + data;
    }

    // What OnDisk gives for a REG_SZ: Sz("530") is "1:530" and a NUL, six characters in all.
    static std::string Sz(const std::string& text) { return "1:" + text + '\0'; }

    // The text "<default>" marks an entry that was not found, which an empty result would not tell
    // from an empty value.
    std::string Read(const char* section, const char* key, const char* file = "WIN.INI") {
        char buffer[128];
        // The returned length makes the string, so a NUL inside the answer would not be hidden.
        const int length = GetPrivateProfileString(section, key, "<default>", buffer, sizeof buffer, file);
        return std::string(buffer, static_cast<size_t>(length));
    }

    testing_support::ScratchImage image_;
};

// The file holds a different wallpaper throughout, so each answer shows which of the two places
// was asked, and the file must come out unchanged byte for byte.
TEST_F(WineHives, TheWallpaperIsKeptInTheRegistry) {
    const std::string winIni = "[Desktop]\r\nWallpaper=file.bmp\r\n";
    image_.Write("drive_c/windows/WIN.INI", winIni);
    // The prefix's wallpaper is an empty REG_SZ, which is a value.
    EXPECT_EQ(Read("Desktop", "Wallpaper"), "");

    EXPECT_TRUE(WriteProfileString("Desktop", "Wallpaper", "C:\\WINDOWS\\TILES.BMP"));
    EXPECT_EQ(OnDisk(RegistryRoot::CurrentUser, kDesktop, "Wallpaper"), Sz("C:\\WINDOWS\\TILES.BMP"));
    EXPECT_EQ(image_.Read("drive_c/windows/WIN.INI"), winIni);
    // Other case and a full path must lead to the same mapping as the plain names.
    EXPECT_EQ(Read("desktop", "WALLPAPER", "C:\\WINDOWS\\win.ini"), "C:\\WINDOWS\\TILES.BMP");

    EXPECT_TRUE(WritePrivateProfileString("Desktop", "Wallpaper", nullptr, "win.ini"));
    EXPECT_EQ(OnDisk(RegistryRoot::CurrentUser, kDesktop, "Wallpaper"), std::nullopt);
    // Once the value is gone the default is returned, not file.bmp: a mapped entry does not fall
    // back to the file.
    EXPECT_EQ(Read("Desktop", "Wallpaper"), "<default>");
    EXPECT_EQ(image_.Read("drive_c/windows/WIN.INI"), winIni);
}

// Entries of one section can lie in different keys: CursorBlinkRate belongs to the Desktop key,
// Beep to the Windows key. The blink rate must not turn up in the second key as well, and no
// WIN.INI may be created by the way.
TEST_F(WineHives, WindowsEntriesHaveKeysOfTheirOwn) {
    EXPECT_TRUE(WriteProfileString("windows", "CursorBlinkRate", "530"));
    EXPECT_TRUE(WriteProfileString("windows", "Beep", "yes"));
    EXPECT_EQ(OnDisk(RegistryRoot::CurrentUser, kDesktop, "CursorBlinkRate"), Sz("530"));
    EXPECT_EQ(OnDisk(RegistryRoot::CurrentUser, kWindows, "Beep"), Sz("yes"));
    EXPECT_EQ(OnDisk(RegistryRoot::CurrentUser, kWindows, "CursorBlinkRate"), std::nullopt);
    EXPECT_EQ(Read("Windows", "CursorBlinkRate"), "530");
    EXPECT_FALSE(image_.Exists("drive_c/windows/WIN.INI"));
}

TEST_F(WineHives, SectionsNotMappedStayInTheFile) {
    image_.Write("drive_c/windows/WIN.INI", "; fonts\r\n[Fonts]\r\nArial = arial.ttf\r\n");
    EXPECT_EQ(Read("Fonts", "Arial"), "arial.ttf");
    EXPECT_TRUE(WriteProfileString("Fonts", "Courier", "cour.ttf"));
    EXPECT_TRUE(WritePrivateProfileString("Colors", "Menu", "255 255 255", "win.ini"));
    // The comment line and the blanks around the old equals sign stay as they were. The new entry
    // goes to the end of its section, and the missing section to the end of the file.
    EXPECT_EQ(image_.Read("drive_c/windows/WIN.INI"),
              "; fonts\r\n[Fonts]\r\nArial = arial.ttf\r\nCourier=cour.ttf\r\n[Colors]\r\nMenu=255 255 255\r\n");
    // A write that goes to the file must leave nothing in the mapped key.
    EXPECT_EQ(OnDisk(RegistryRoot::CurrentUser, kDesktop, "Courier"), std::nullopt);
    // Other profiles have no mapping at all.
    EXPECT_TRUE(WritePrivateProfileString("Desktop", "Wallpaper", "x.bmp", "APP.INI"));
    EXPECT_EQ(image_.Read("drive_c/windows/APP.INI"), "[Desktop]\r\nWallpaper=x.bmp\r\n");
}

TEST_F(WineHives, EveryHostMaps) {
    for (host::HostMode mode : {host::HostMode::Win31, host::HostMode::WinNT, host::HostMode::Win95}) {
        SCOPED_TRACE(host::HostModeName(mode));
        // The image is installed again over the same prefix, so values of the earlier modes are
        // still there. The mode's name in the value keeps such a leftover from passing the test.
        image_.Install(mode);
        const std::string value = std::string("on ") + host::HostModeName(mode);
        EXPECT_TRUE(WriteProfileString("Desktop", "Pattern", value.c_str()));
        EXPECT_EQ(OnDisk(RegistryRoot::CurrentUser, kDesktop, "Pattern"), Sz(value));
        // Nothing here writes this entry, so the value comes from the copied hives.
        EXPECT_EQ(Read("Desktop", "MenuShowDelay"), "400");
    }
    EXPECT_FALSE(image_.Exists("drive_c/windows/WIN.INI"));
}

// All steps run in their order on one image, and a step may build on what earlier ones left
// behind; taking one out or moving it can change later answers. A mismatch does not stop the run,
// so one early fault can be followed by others, and the trace gives the number of each step.
TEST_F(WineHives, FollowsTheMappingAsWineDoes) {
    size_t index = 0;
    for (const ini_mapping_cases::Step& step : ini_mapping_cases::kSteps) {
        SCOPED_TRACE("step " + std::to_string(index++) + ": " + ini_mapping_steps::Describe(step));
        EXPECT_EQ(Show(ini_mapping_steps::Run(step)), Show(std::string(step.expected)));
    }
}

}  // namespace
