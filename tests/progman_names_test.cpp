// Program Manager removes only what the log names: names the command syntax
// cannot carry as they are, a command that fails, a group whose reply was
// cut and a log entry without a command line never reach another item.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "host/progman/start_menu_testing.h"
#include "tests/program_fixture.h"

namespace {

using host::progman::testing::AddShortcut;
using host::progman::testing::kWineProgramsOnDisk;
using host::progman::testing::UseProgramsFolder;

const char kHead[] = "*** Installation Started ***\r\nTitle: Sample\r\n";

// Serves both for a shortcut placed in the Start menu and for an icon entry in the log, where
// target is the logged command line.
struct Shortcut {
    std::string group;
    std::string item;
    std::string target;
};

struct IconCase {
    const char* name;
    std::vector<Shortcut> startMenu;
    std::vector<Shortcut> logged;     // Icon Group, Icon Name, Icon Cmd
    std::vector<std::string> kept;    // below the Programs folder
    std::vector<std::string> gone;
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

std::vector<Shortcut> BigGroup() {
    // 60 items with long command lines make the group's reply longer than
    // 8,192 bytes; the user's own item sorts last, past the cut.
    std::vector<Shortcut> items;
    for (int i = 0; i < 60; i++) {
        char name[16];
        std::snprintf(name, sizeof(name), "Item %02d", i);
        // The command lines alone come to 9,770 bytes for the 60 items, well past the 8,192 at
        // which the reply is cut.
        items.push_back({"Big", name, "C:\\APP\\" + std::string(150, 'x') + std::to_string(i) + ".EXE"});
    }
    items.push_back({"Big", "zz Mine", "C:\\MINE\\MINE.EXE"});
    return items;
}

std::vector<Shortcut> Logged(const std::vector<Shortcut>& items, size_t count) {
    std::vector<Shortcut> logged;
    // The command line "none" equals no shortcut's target in the table, so such an entry can find
    // its item by group and item name but not by target.
    for (size_t i = 0; i < count; i++) logged.push_back({items[i].group, items[i].item, "none"});
    return logged;
}

// Tools and "Acme, Inc" both hold a Readme. If the comma broke the command that activates the
// second group, Tools would still be active and would lose its own Readme, which is why
// Tools/Readme.lnk must stay. Once both items of "Tools (old)" are removed, the group has to go as
// well. The big group logs 60 of its 61 items, so its folder must survive with the one left.
const IconCase kIconCases[] = {
    {"CommaInAGroupNameIsQuotedAndAFailureLeavesNoGroupActive",
     {{"Tools", "Tool", "C:\\TOOL.EXE"}, {"Tools", "Readme", "C:\\TOOLS.TXT"},
      {"Acme, Inc", "Readme", "C:\\ACME\\README.TXT"}, {"Acme, Inc", "App", "C:\\ACME\\APP.EXE"}},
     {{"Tools", "Tool", "C:\\TOOL.EXE"}, {"Acme, Inc", "Readme", "none"}},
     {"Tools/Readme.lnk", "Acme, Inc/App.lnk"},
     {"Tools/Tool.lnk", "Acme, Inc/Readme.lnk"}},
    {"ParenthesesAndBracketsAreQuoted",
     {{"Tools (old)", "Help (old)", "C:\\HELP.EXE"}, {"Tools (old)", "[Setup]", "C:\\SETUP.EXE"},
      {"Other", "Other", "C:\\OTHER.EXE"}},
     {{"Tools (old)", "Help (old)", "none"}, {"Tools (old)", "[Setup]", "none"}},
     {"Other/Other.lnk"},
     {"Tools (old)"}},
    {"AnEmptyCommandLineMatchesNoShortcut",
     {{"Own", "No Target", ""}, {"Own", "Other", "C:\\OTHER.EXE"}},
     {{"App", "App", ""}},
     {"Own/No Target.lnk", "Own/Other.lnk"},
     {}},
    {"AGroupWhoseReplyWasCutIsNeverDeleted", BigGroup(), Logged(BigGroup(), 60), {"Big/zz Mine.lnk"},
     {"Big/Item 00.lnk"}},
};

class IconNames : public testing_support::ProgramTest,
                  public ::testing::WithParamInterface<std::tuple<host::HostMode, IconCase>> {};

TEST_P(IconNames, OnlyWhatTheLogNamesGoes) {
    const auto& [mode, c] = GetParam();
    Boot(mode);
    // The folder and its shortcuts are set up after Boot(), which resets the platform.
    UseProgramsFolder();
    for (const Shortcut& s : c.startMenu) AddShortcut(s.group, s.item, s.target);
    std::string log = kHead;
    // The parser takes an icon entry as a group of lines, so the three lines must stay together in
    // this order.
    for (const Shortcut& s : c.logged)
        log += "Icon Group: " + s.group + "\r\nIcon Name: " + s.item + "\r\nIcon Cmd: " + s.target + "\r\n";
    image.Write("drive_c/APP/INSTALL.LOG", log);
    // The silent run must still return 0 in every case, including those where an item cannot be
    // matched.
    EXPECT_EQ(RunWinMain("/S C:\\APP\\INSTALL.LOG"), 0) << Trace();
    const std::string programs = std::string(kWineProgramsOnDisk) + "/";
    for (const std::string& path : c.kept) EXPECT_TRUE(image.Exists(programs + path)) << path << "\n" << Trace();
    // An entry in gone may be a shortcut or a whole group folder, as with "Tools (old)".
    for (const std::string& path : c.gone) EXPECT_FALSE(image.Exists(programs + path)) << path << "\n" << Trace();
}

INSTANTIATE_TEST_SUITE_P(EveryHost, IconNames,
                         ::testing::Combine(::testing::Values(host::HostMode::Win31, host::HostMode::WinNT,
                                                              host::HostMode::Win95),
                                            ::testing::ValuesIn(kIconCases)),
                         [](const auto& test) {
                             return std::string(host::HostModeName(std::get<0>(test.param))) + "_" +
                                    std::get<1>(test.param).name;
                         });

}  // namespace
