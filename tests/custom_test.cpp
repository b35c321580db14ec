// A custom uninstall driven through its dialogs on each host mode: it
// removes exactly the selected entry of every kind and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "host/progman/start_menu_testing.h"
#include "app/appstate.h"
#include "installlog/inventory.h"
#include "resources/resource_ids.h"
#include "tests/program_fixture.h"
#include "tests/registry_helpers.h"
#include "ui/dialogs.h"

namespace {

namespace fs = std::filesystem;
using host::RegistryRoot;
using testing_support::Dword;
using testing_support::GetRegValue;
using testing_support::RegKeyExists;
using testing_support::SetRegValue;
using testing_support::kSharedDlls;
using testing_support::Sz;

// TEST_P reads the host mode through GetParam(); the TEST_F below has no parameter, so it must
// name its mode itself.
class CustomUninstall : public testing_support::ProgramTest,
                        public ::testing::WithParamInterface<host::HostMode> {
};

// Each of the eight list kinds gets two entries, the first to be selected and the second as a
// control. The file tree is compared with a snapshot minus the selected entries, so a file wrongly
// left and one wrongly taken both fail. That comparison sees names only, so INI and registry
// contents are checked apart.
TEST_P(CustomUninstall, RemovesExactlyWhatWasSelected) {
    Boot(GetParam());
    const bool winnt = GetParam() == host::HostMode::WinNT;
    // The log and registry use the Windows name, the image its lower-case path; both must mean the
    // same directory, SYSTEM32 on WinNT and SYSTEM elsewhere.
    const std::string systemDir = winnt ? "SYSTEM32" : "SYSTEM";
    const std::string systemOnDisk = winnt ? "drive_c/windows/system32/" : "drive_c/windows/system/";
    image.Write("drive_c/APP/A.EXE", "a");
    image.Write("drive_c/APP/B.EXE", "b");
    image.Write(systemOnDisk + "S1.DLL", "s1");
    image.Write(systemOnDisk + "S2.DLL", "s2");
    // No log record names this file. It goes all the same, because its directory C:\DATA is logged
    // as made and gets selected.
    image.Write("drive_c/DATA/USER/MINE.TXT", "the user's own");
    image.Write("drive_c/KEEP/K.DAT", "k");
    image.Write("drive_c/windows/ONE.INI", "1");
    image.Write("drive_c/windows/TWO.INI", "2");
    image.Write("drive_c/windows/WIN.INI", "[Sect]\r\nA=a1\r\nB=b1\r\n");
    SetRegValue(RegistryRoot::LocalMachine, kSharedDlls, "C:\\WINDOWS\\" + systemDir + "\\S1.DLL", Dword(2));
    SetRegValue(RegistryRoot::LocalMachine, kSharedDlls, "C:\\WINDOWS\\" + systemDir + "\\S2.DLL", Dword(2));
    SetRegValue(RegistryRoot::ClassesRoot, "Sample.One", "", Sz("1"));
    SetRegValue(RegistryRoot::ClassesRoot, "Sample.Two", "", Sz("2"));
    SetRegValue(RegistryRoot::ClassesRoot, "Sample.Doc", "", Sz("new"));
    SetRegValue(RegistryRoot::ClassesRoot, "Sample.Other", "", Sz("new"));
    host::progman::testing::UseProgramsFolder();
    host::progman::testing::AddShortcut("Sample", "App", "C:\\APP\\A.EXE");
    host::progman::testing::AddShortcut("Sample", "Help", "C:\\APP\\B.EXE");
    // An entry with an old value is restored, one without is removed: Sample.One loses its key,
    // Sample.Doc gets "Old Doc" back. C:\KEEP is logged three times and not selected, so none of
    // the repeats may take it.
    image.Write("drive_c/windows/INSTALL.LOG",
                "*** \r\nTitle: Sample\r\n"
                "File Copy: C:\\APP\\A.EXE\r\nFile Copy: C:\\APP\\B.EXE\r\n"
                "File Copy: C:\\WINDOWS\\" + systemDir + "\\S1.DLL\r\nFile Copy: C:\\WINDOWS\\" + systemDir +
                    "\\S2.DLL\r\n"
                    "Made Dir: C:\\DATA\r\nMade Dir: C:\\KEEP\r\n"
                    "INI New: C:\\WINDOWS\\ONE.INI\r\nMade Dir: C:\\KEEP\r\nINI New: C:\\WINDOWS\\TWO.INI\r\n"
                    "Made Dir: C:\\KEEP\r\n"
                    "INI File: C:\\WINDOWS\\WIN.INI\r\nINI Sect: Sect\r\nINI Item: A\r\nINI Val: a1\r\nINI Old: a0\r\n"
                    "INI File: C:\\WINDOWS\\WIN.INI\r\nINI Sect: Sect\r\nINI Item: B\r\nINI Val: b1\r\nINI Old: b0\r\n"
                    "RegDB Key: Sample.One\r\nRegDB Val: 1\r\nRegDB Key: Sample.Two\r\nRegDB Val: 2\r\n"
                    "RegDB Key: Sample.Doc\r\nRegDB Val: new\r\nRegDB Old: Old Doc\r\n"
                    "RegDB Key: Sample.Other\r\nRegDB Val: new\r\nRegDB Old: old\r\n"
                    "Icon Group: Sample\r\nIcon Name: App\r\nIcon Cmd: C:\\APP\\A.EXE\r\n"
                    "Icon Group: Sample\r\nIcon Name: Help\r\nIcon Cmd: C:\\APP\\B.EXE\r\n");
    std::set<std::string> before = image.Entries();

    // The first line of every list: eight dialogs.
    std::string answers = "dialog: Custom\n";
    // With eight kinds the script has 17 lines: Custom, then a select and a Continue for each
    // dialog.
    for (int kind = 0; kind < LIST_KIND_COUNT; kind++) answers += "select: 1\ndialog: Continue\n";
    Answer(answers);
    ASSERT_EQ(RunWinMain("C:\\WINDOWS\\INSTALL.LOG"), 0) << Trace();

    // A selected system file whose count stays above zero is kept on a
    // Win95 host, which releases a reference instead.
    const bool win95 = GetParam() == host::HostMode::Win95;
    // Directories end in a slash, as in Entries(). C:\APP and the Sample folder are not in the
    // set: each still holds its unselected entry.
    std::set<std::string> removed = {
        "drive_c/APP/A.EXE",
        "drive_c/DATA/",
        "drive_c/DATA/USER/",
        "drive_c/DATA/USER/MINE.TXT",
        "drive_c/windows/ONE.INI",
        std::string(host::progman::testing::kWineProgramsOnDisk) + "/Sample/App.lnk",
    };
    // Win31 and WinNT delete S1.DLL although its shared count still reads 2.
    if (!win95) removed.insert(systemOnDisk + "S1.DLL");
    std::set<std::string> expected;
    for (const std::string& path : before) {
        if (removed.count(path) == 0) expected.insert(path);
    }
    // The hives stay (their content is checked below).
    EXPECT_EQ(image.Entries(), expected);
    // Item A goes from a1 back to its logged old value a0; B keeps b1 although the log holds b0
    // for it.
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"), "[Sect]\r\nA=a0\r\nB=b1\r\n");
    EXPECT_FALSE(RegKeyExists(RegistryRoot::ClassesRoot, "Sample.One"));
    EXPECT_TRUE(RegKeyExists(RegistryRoot::ClassesRoot, "Sample.Two"));
    EXPECT_EQ(GetRegValue(RegistryRoot::ClassesRoot, "Sample.Doc", ""), Sz("Old Doc"));
    EXPECT_EQ(GetRegValue(RegistryRoot::ClassesRoot, "Sample.Other", ""), Sz("new"));
    auto count = [&](const char* name) {
        return GetRegValue(RegistryRoot::LocalMachine, kSharedDlls, "C:\\WINDOWS\\" + systemDir + "\\" + name);
    };
    // On Win95 both counts fall from 2 to 1, so S2.DLL gives up a reference without being
    // selected; the other hosts leave the counts alone.
    EXPECT_EQ(count("S1.DLL"), win95 ? Dword(1) : Dword(2));
    EXPECT_EQ(count("S2.DLL"), win95 ? Dword(1) : Dword(2));
}

INSTANTIATE_TEST_SUITE_P(EveryHost, CustomUninstall,
                         ::testing::Values(host::HostMode::Win31, host::HostMode::WinNT, host::HostMode::Win95),
                         [](const auto& test) { return std::string(host::HostModeName(test.param)); });

// The list box scrolls exactly as far as the widest line measured in the
// dialog's font (8 pixels a character).
TEST_F(CustomUninstall, TheListScrollsAsFarAsTheWidestLine) {
    Boot(host::HostMode::Win95);
    ASSERT_TRUE(CreateAppState());
    // The middle path has 32 characters, 31 as listed, so the expected extent is 31 * 8 = 248
    // pixels. Being neither first nor last, it also catches an extent taken from just one end of
    // the list.
    const char* paths[] = {"C:\\A\\", "C:\\A\\MUCH\\LONGER\\DIRECTORY\\NAME\\", "C:\\B\\"};
    for (const char* path : paths) {
        PathEntry* entry = static_cast<PathEntry*>(NewRecord(Directories));
        lstrcpy(entry->path, path);
        AddRecord(Directories, entry);
    }
    // Set before the dialog is made, since CreateDialog sends WM_INITDIALOG before it returns. The
    // count must match the three records added above.
    appState.selectKind = Directories;
    appState.selectCount = 3;
    HWND dialog = CreateDialog(instance, MAKEINTRESOURCE(IDD_SELECT), 0, SelectDlgProc);
    ASSERT_NE(dialog, 0);
    // The widest line is the long path without its trailing backslash.
    EXPECT_EQ(SendDlgItemMessage(dialog, IDC_SELECT_LIST, LB_GETHORIZONTALEXTENT, 0, 0),
              8 * static_cast<LRESULT>(std::string(paths[1]).size() - 1));
    EXPECT_EQ(SendDlgItemMessage(dialog, IDC_SELECT_LIST, LB_GETCOUNT, 0, 0), 3);
    DestroyWindow(dialog);
    ReleaseAppState();
}

}  // namespace
