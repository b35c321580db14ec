// Automatic uninstalls end to end: WinMain with /A or /S on scratch images,
// checked on the disk, in the hives, in the INI files and in the trace.
#include <gtest/gtest.h>

#include <optional>

#include "app/mainwindow.h"
#include "app/appstate.h"
#include "installlog/inventory.h"
#include "installlog/parser.h"
#include "removal/removal.h"
#include "system/hostmode.h"
#include "tests/program_fixture.h"
#include "tests/registry_helpers.h"

namespace {

using testing_support::LogLines;

using host::RegistryRoot;
using testing_support::Dword;
using testing_support::GetRegValue;
using testing_support::ProgramTest;
using testing_support::RegValue;
using testing_support::SetRegValue;
using testing_support::kSharedDlls;
using testing_support::Sz;

// WriteLog puts these two lines ahead of the records of each log. The closing line break matters:
// without it the first record would run on in the Title line.
const char kHead[] = "*** Installation Started ***\r\nTitle: Sample\r\n";

// Base of the removal tests. A test lays out files, INI files and registry values, describes them
// with WriteLog, runs Uninstall and then compares what is left. Steps gives the progress messages
// in the order they were shown, so a test can check the number and the order of the steps as well
// as the result.
class Removal : public ProgramTest {
protected:
    // The path must stay the one that Uninstall names. Because the log lies in C:\APP, that
    // directory counts as the log's own and gets a removal step even when no record mentions it.
    void WriteLog(const std::string& records) { image.Write("drive_c/APP/INSTALL.LOG", kHead + records); }
    // Both switches run the automatic removal; /S also does without dialogs and questions. The
    // result is what WinMain returns, which is 0 even for a run cancelled halfway.
    int Uninstall(bool silent = false) { return RunWinMain(silent ? "/S C:\\APP\\INSTALL.LOG" : "/A C:\\APP\\INSTALL.LOG"); }
    std::vector<std::string> Steps() { return TraceWith("progress step"); }
};

// One row of the shared-count table: where the file lies and which value it has under the
// SharedDLLs key before the run, then what must be left of both afterwards.
struct SharedCase {
    const char* name;
    bool systemFile;
    // No value at all is a different case from a count of 0: both let a private file go, but a
    // stored 0 has to be still there afterwards.
    std::optional<RegValue> before;
    // An empty string still means a run with dialogs, only with no answer scripted, so rows that
    // use it expect no question.
    const char* answers;  // scripted answers; nullptr for a silent run
    bool fileKept;
    // Type and data are both compared, so a count stored as text that comes back as a DWORD has to
    // be written here as a DWORD. Empty means that the value must be gone.
    std::optional<RegValue> after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SharedCase. Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

class SharedCounts : public Removal, public ::testing::WithParamInterface<SharedCase> {};

// Runs one log with a single File Copy record per row. File, count and trace are checked together,
// since a deleted file with a lowered count, or a kept file with a removed count, would each look
// right from one side only.
TEST_P(SharedCounts, ReleaseOneReference) {
    const SharedCase& c = GetParam();
    std::string path = c.systemFile ? "C:\\WINDOWS\\SYSTEM\\SHARED.DLL" : "C:\\APP\\SHARED.DLL";
    image.Write(c.systemFile ? "drive_c/windows/system/SHARED.DLL" : "drive_c/APP/SHARED.DLL", "dll");
    if (c.before) SetRegValue(RegistryRoot::LocalMachine, kSharedDlls, path, *c.before);
    WriteLog(LogLines({"File Copy: " + path}));
    if (c.answers != nullptr) Answer(c.answers);
    EXPECT_EQ(Uninstall(c.answers == nullptr), 0) << Trace();
    EXPECT_EQ(image.Exists(c.systemFile ? "drive_c/windows/system/SHARED.DLL" : "drive_c/APP/SHARED.DLL"),
              c.fileKept);
    EXPECT_EQ(GetRegValue(RegistryRoot::LocalMachine, kSharedDlls, path), c.after);
    // A kept file shows no step; a deleted one does (a silent run shows none).
    if (c.answers != nullptr) {
        // The trace spells a line break in a message as a backslash and an n, hence the doubled
        // backslash in the search text.
        EXPECT_EQ(TraceWith("File:\\n").size(), c.fileKept ? 0u : 1u) << Trace();
    }
}

// A count above 1 is lowered and the file stays: text "3" becomes DWORD 2. At 1 the user is asked;
// yes removes file and value, no leaves both as they were, and a silent run deletes without
// asking. The result is stored as a DWORD if it fits: the first QWORD row holds 0x100000001 and
// keeps its type at 0x100000000, while the second starts there and drops to 0xFFFFFFFF, a DWORD.
// Byte strings carry an explicit length because a zero byte would otherwise end them.
const SharedCase kSharedCases[] = {
    {"NotListedPrivateIsDeleted", false, std::nullopt, "", false, std::nullopt},
    {"NotListedSystemIsKept", true, std::nullopt, "", true, std::nullopt},
    {"TextCountThreeBecomesDwordTwo", false, Sz("3"), "", true, Dword(2)},
    {"DwordTwoBecomesOne", true, Dword(2), "", true, Dword(1)},
    {"LastReferenceSilentDeletesEvenASystemFile", true, Dword(1), nullptr, false, std::nullopt},
    {"LastReferenceYes", true, Sz("1"), "message-box: yes\n", false, std::nullopt},
    {"LastReferenceNoKeepsCountOne", false, Dword(1), "message-box: no\n", true, Dword(1)},
    {"CountZeroLeavesTheRegistry", false, Dword(0), "", false, Dword(0)},
    {"ExpandSzCarriesNoCount", true, RegValue{host::kRegTypeExpandSz, std::string("1\0", 2)}, "", true,
     RegValue{host::kRegTypeExpandSz, std::string("1\0", 2)}},
    // The whole stored number counts: 40,001 is no negative 16-bit number,
    // 65,538 no 2, 65,537 no last reference; nothing asks (no answers given).
    {"Dword40001IsLoweredWhole", true, Dword(40001), "", true, Dword(40000)},
    {"Dword65538IsLoweredWhole", true, Dword(65538), "", true, Dword(65537)},
    {"Dword65537IsNoLastReference", false, Dword(65537), "", true, Dword(65536)},
    {"DwordOfAllBitsIsNoNegativeCount", false, Dword(0xFFFFFFFF), "", true, Dword(0xFFFFFFFE)},
    {"Text70000IsLoweredWhole", false, Sz("70000"), "", true, Dword(69999)},
    {"NegativeTextCarriesNoReference", false, Sz("-3"), "", false, Sz("-3")},
    {"QwordIsReadWhole", true, RegValue{11, std::string("\x01\x00\x00\x00\x01\x00\x00\x00", 8)}, "", true,
     RegValue{11, std::string("\x00\x00\x00\x00\x01\x00\x00\x00", 8)}},
    {"QwordLoweredIntoADword", true, RegValue{11, std::string("\x00\x00\x00\x00\x01\x00\x00\x00", 8)}, "",
     true, Dword(0xFFFFFFFF)},
    {"BigEndianDwordOne", true, RegValue{5, std::string("\x00\x00\x00\x01", 4)}, "message-box: no\n", true,
     RegValue{5, std::string("\x00\x00\x00\x01", 4)}},
    {"BigEndianDword65537", true, RegValue{5, std::string("\x00\x01\x00\x01", 4)}, "", true, Dword(65536)},
};

// The row name becomes part of the test name, so names must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Win95, SharedCounts, ::testing::ValuesIn(kSharedCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Shared counts belong to the Win95 host alone. On the other two, the location decides: a file in
// the system directory stays and a private one goes, whatever count is stored.
TEST_F(Removal, SystemFilesStayOnWin16AndWinNTHostsAndCountsAreNotRead) {
    for (host::HostMode mode : {host::HostMode::Win31, host::HostMode::WinNT}) {
        Boot(mode);
        image.Write("drive_c/windows/system/SYS.DLL", "s");
        image.Write("drive_c/windows/system32/SYS.DLL", "s");
        image.Write("drive_c/APP/PRIV.DLL", "p");
        // On a Win95 host a count of 5 would keep this file and drop to 4. Here the file must go
        // and the 5 must stay, which together show that the count played no part.
        SetRegValue(RegistryRoot::LocalMachine, kSharedDlls, "C:\\APP\\PRIV.DLL", Dword(5));
        // The system directory depends on the host, so the log names the one that belongs to the
        // mode. Both copies of SYS.DLL must survive either way.
        std::string systemDir = mode == host::HostMode::WinNT ? "SYSTEM32" : "SYSTEM";
        WriteLog(LogLines({"File Copy: C:\\WINDOWS\\" + systemDir + "\\SYS.DLL", "File Copy: C:\\APP\\PRIV.DLL"}));
        EXPECT_EQ(Uninstall(), 0);
        EXPECT_TRUE(image.Exists("drive_c/windows/system/SYS.DLL"));
        EXPECT_TRUE(image.Exists("drive_c/windows/system32/SYS.DLL"));
        EXPECT_FALSE(image.Exists("drive_c/APP/PRIV.DLL"));
        EXPECT_EQ(GetRegValue(RegistryRoot::LocalMachine, kSharedDlls, "C:\\APP\\PRIV.DLL"), Dword(5));
    }
}

// An automatic run clears a directory of listed files and of empty subdirectories, but a file that
// no record lists keeps its directory and the parents above it.
TEST_F(Removal, AutomaticKeepsDirectoriesThatHoldUnlistedFiles) {
    image.Write("drive_c/APP/A.EXE", "a");
    image.Write("drive_c/APP/USER/NOTES.TXT", "the user's own file");
    // Neither empty directory is in the log. EMPTY can only go once DEEPER inside it is gone, so
    // the clearing has to work from the bottom up; USER/EMPTY goes although USER itself has to
    // stay for its file.
    image.MakeDir("drive_c/APP/EMPTY/DEEPER");
    image.MakeDir("drive_c/APP/USER/EMPTY");
    image.Write("drive_c/OTHER/B.DAT", "b");
    WriteLog(LogLines({"Made Dir: C:\\APP", "File Copy: C:\\APP\\A.EXE", "Made Dir: C:\\OTHER"}));
    EXPECT_EQ(Uninstall(), 0);
    // No record lists the log, yet an automatic run removes it too.
    EXPECT_FALSE(image.Exists("drive_c/APP/INSTALL.LOG"));
    EXPECT_FALSE(image.Exists("drive_c/APP/A.EXE"));
    EXPECT_FALSE(image.Exists("drive_c/APP/EMPTY"));
    EXPECT_FALSE(image.Exists("drive_c/APP/USER/EMPTY"));
    EXPECT_EQ(image.Read("drive_c/APP/USER/NOTES.TXT"), "the user's own file");
    EXPECT_EQ(image.Read("drive_c/OTHER/B.DAT"), "b");
    auto steps = Steps();
    // The three steps are A.EXE, C:\APP and C:\OTHER. The Made Dir record for C:\APP repeats the
    // log's own directory and must not add a fourth.
    ASSERT_EQ(steps.size(), 3u) << Trace();
    EXPECT_NE(steps[1].find("Removing Empty Directories:\\nC:\\APP\""), std::string::npos) << steps[1];
}

TEST_F(Removal, IniFilesAndEditsAreUndone) {
    image.Write("drive_c/windows/APP.INI", "[A]\r\nB=1\r\n");
    // Read-only and hidden attributes must not keep a file that the installation created from
    // being deleted.
    ASSERT_EQ(_dos_setfileattr("C:\\WINDOWS\\APP.INI", _A_RDONLY | _A_HIDDEN), 0u);
    image.Write("drive_c/windows/WIN.INI", "; keep this\r\n[Fonts]\r\nNew=new.fot\r\n[Other]\r\nX=changed\r\n");
    // INI Old decides how an edit is undone. Item New has none, so its value is emptied and the
    // key stays as "New="; item X has one and gets "original" back. INI New stands for a whole
    // file to delete. WIN.INI is named once with its path and once without, and both records must
    // reach the same file.
    WriteLog(LogLines({"INI File: C:\\WINDOWS\\WIN.INI", "INI Sect: Fonts", "INI Item: New", "INI Val: new.fot",
                    "INI File: WIN.INI", "INI Sect: Other", "INI Item: X", "INI Val: changed", "INI Old: original",
                    "INI New: C:\\WINDOWS\\APP.INI"}));
    EXPECT_EQ(Uninstall(), 0);
    EXPECT_FALSE(image.Exists("drive_c/windows/APP.INI"));
    // The comment line, the section order and the line breaks have to come through the edits
    // unchanged.
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"), "; keep this\r\n[Fonts]\r\nNew=\r\n[Other]\r\nX=original\r\n");
}

// Cancelling lets the current step finish and then ends the run, so work already done stays done
// and later entries remain untouched.
TEST_F(Removal, CancelDuringTheIniPhaseStopsEveryLaterPhase) {
    image.Write("drive_c/APP/A.EXE", "a");
    image.Write("drive_c/windows/ONE.INI", "1");
    image.Write("drive_c/windows/TWO.INI", "2");
    SetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", "", Sz("x"));
    // The records mix their kinds, but the removal goes kind by kind: files, directories, INI
    // files, then the registry. That order is what makes ONE.INI the fourth step.
    WriteLog(LogLines({"File Copy: C:\\APP\\A.EXE", "INI New: C:\\WINDOWS\\ONE.INI", "Made Dir: C:\\X",
                    "INI New: C:\\WINDOWS\\TWO.INI", "RegDB Key: Software\\Sample", "RegDB Val: x",
                    "RegDB Root: 1"}));
    // Steps: the file, the log's directory, C:\X, then ONE.INI: Cancel there.
    Answer("step: 4 cancel\n");
    EXPECT_EQ(Uninstall(), 0);
    EXPECT_FALSE(image.Exists("drive_c/APP/A.EXE"));
    EXPECT_FALSE(image.Exists("drive_c/windows/ONE.INI"));  // its step had begun
    EXPECT_TRUE(image.Exists("drive_c/windows/TWO.INI"));
    EXPECT_TRUE(GetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", ""));
    // A fifth step would mean that the cancel had reached the current phase but not the ones after
    // it.
    EXPECT_EQ(Steps().size(), 4u) << Trace();
}

// Removing a new registry entry takes away its value first and then the key, but only if nothing
// else is left in the key at that moment.
TEST_F(Removal, NewRegistryKeysGoWhenLeftEmpty) {
    SetRegValue(RegistryRoot::LocalMachine, "Software\\Sample\\Only", "Path", Sz("C:\\APP"));
    SetRegValue(RegistryRoot::LocalMachine, "Software\\Sample\\Shared", "Mine", Sz("1"));
    SetRegValue(RegistryRoot::LocalMachine, "Software\\Sample\\Shared", "Theirs", Sz("2"));
    SetRegValue(RegistryRoot::LocalMachine, "Software\\Sample\\Parent", "", Sz("p"));
    SetRegValue(RegistryRoot::LocalMachine, "Software\\Sample\\Parent\\Child", "", Sz("c"));
    SetRegValue(RegistryRoot::ClassesRoot, ".sam", "", Sz("Sample.Doc"));
    // A record without RegDB Name means the key's default value. Root 1 is the current user, 2 the
    // local machine, and no root means the classes root, as for .sam. Root 7 matches none of them;
    // the run must pass over it and still return 0.
    WriteLog(LogLines({"RegDB Key: Software\\Sample\\Only", "RegDB Val: v", "RegDB Name: Path", "RegDB Root: 2",
                    "RegDB Key: Software\\Sample\\Shared", "RegDB Val: v", "RegDB Name: Mine", "RegDB Root: 2",
                    "RegDB Key: Software\\Sample\\Parent", "RegDB Val: v", "RegDB Root: 2",
                    "RegDB Key: Software\\Sample\\Parent\\Child", "RegDB Val: v", "RegDB Root: 2",
                    "RegDB Key: .sam", "RegDB Val: Sample.Doc", "RegDB Key: Out\\Of\\Range", "RegDB Val: v",
                    "RegDB Root: 7"}));
    EXPECT_EQ(Uninstall(), 0);
    using testing_support::RegKeyExists;
    EXPECT_FALSE(RegKeyExists(RegistryRoot::LocalMachine, "Software\\Sample\\Only"));
    EXPECT_FALSE(GetRegValue(RegistryRoot::LocalMachine, "Software\\Sample\\Shared", "Mine"));
    // Another program's value keeps the key alive, while the value named in the log is gone.
    EXPECT_EQ(GetRegValue(RegistryRoot::LocalMachine, "Software\\Sample\\Shared", "Theirs"), Sz("2"));
    // The parent came first, still had its child then, and so stays.
    EXPECT_TRUE(RegKeyExists(RegistryRoot::LocalMachine, "Software\\Sample\\Parent"));
    EXPECT_FALSE(GetRegValue(RegistryRoot::LocalMachine, "Software\\Sample\\Parent", ""));
    EXPECT_FALSE(RegKeyExists(RegistryRoot::LocalMachine, "Software\\Sample\\Parent\\Child"));
    EXPECT_FALSE(RegKeyExists(RegistryRoot::ClassesRoot, ".sam"));
    // The classes root is a view of this key of the local machine, so .sam must be gone under both
    // names.
    EXPECT_FALSE(RegKeyExists(RegistryRoot::LocalMachine, "Software\\Classes\\.sam"));
}

// Removal messages show at most 32 characters of a key: 32 fit whole, while 33 become the first 29
// and three dots, again 32. The message for an edited key is not cut. None of these keys exists in
// the registry, so the messages appear even when there is nothing to change.
TEST_F(Removal, KeyMessagesAreCutAtThirtyTwoCharacters) {
    std::string key32 = "Software\\ABCDEFGHIJKLMNOPQRSTUVW";  // 32 characters
    std::string key33 = key32 + "X";
    ASSERT_EQ(key32.size(), 32u);
    WriteLog(LogLines({"RegDB Key: " + key32, "RegDB Val: v", "RegDB Key: " + key33, "RegDB Val: v",
                    "RegDB Key: " + key33, "RegDB Val: v", "RegDB Old: old"}));
    EXPECT_EQ(Uninstall(), 0);
    std::string trace = Trace();
    // The closing quote in the search text marks the end of the message. Without it a longer key
    // that merely begins the same way would match as well.
    EXPECT_NE(trace.find("Removing Registration Database Key:\\n" + key32 + "\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("Removing Registration Database Key:\\n" + key32.substr(0, 29) + "...\""),
              std::string::npos);
    EXPECT_NE(trace.find("Editing Registration Database Key:\\n" + key33 + "\""), std::string::npos);
}

// RegDB Type picks the type in which the old value is written back, whatever type the current
// value has. The results must be the same on both hosts.
TEST_F(Removal, ChangedValuesAreRestoredByType) {
    for (host::HostMode mode : {host::HostMode::WinNT, host::HostMode::Win95}) {
        Boot(mode);
        SetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", "Count", Dword(7));
        SetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", "List", Sz("new"));
        SetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", "Path", Sz("new"));
        SetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", "Odd", Sz("kept"));
        // Type 3 writes a number, and -1 becomes 0xFFFFFFFF. Type 2 joins the RegDB Old lines into
        // a list: "a" and "bc" with a zero after each and one more at the end make 6 bytes. Type 1
        // writes expandable text with its variable unexpanded, 12 characters and a zero. Type 9 is
        // not known, so the current value stays.
        WriteLog(LogLines({"RegDB Key: Software\\Sample", "RegDB Val: 7", "RegDB Name: Count", "RegDB Type: 3",
                        "RegDB Root: 1", "RegDB Old: -1", "RegDB Key: Software\\Sample", "RegDB Val: new",
                        "RegDB Name: List", "RegDB Type: 2", "RegDB Root: 1", "RegDB Old: a", "RegDB Old: bc",
                        "RegDB Key: Software\\Sample", "RegDB Val: new", "RegDB Name: Path", "RegDB Type: 1",
                        "RegDB Root: 1", "RegDB Old: %WINDIR%\\old", "RegDB Key: Software\\Sample",
                        "RegDB Val: new", "RegDB Name: Odd", "RegDB Type: 9", "RegDB Root: 1", "RegDB Old: x",
                        "RegDB Key: Software\\Gone", "RegDB Val: new", "RegDB Name: V", "RegDB Root: 1",
                        "RegDB Old: old"}));
        EXPECT_EQ(Uninstall(), 0);
        EXPECT_EQ(GetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", "Count"), Dword(0xFFFFFFFF));
        EXPECT_EQ(GetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", "List"),
                  (RegValue{host::kRegTypeMultiSz, std::string("a\0bc\0\0", 6)}));
        EXPECT_EQ(GetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", "Path"),
                  (RegValue{host::kRegTypeExpandSz, std::string("%WINDIR%\\old\0", 13)}));
        EXPECT_EQ(GetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", "Odd"), Sz("kept"));
        // Restoring must not create a key that has disappeared since the installation.
        EXPECT_FALSE(testing_support::RegKeyExists(RegistryRoot::CurrentUser, "Software\\Gone"));
    }
}

// On this host only records for the classes root take effect. The one with root 1 leaves the
// user's value alone, but its step is still shown, which is why three messages are expected.
TEST_F(Removal, Win16HostsUseTheRegistrationDatabase) {
    Boot(host::HostMode::Win31);
    SetRegValue(RegistryRoot::ClassesRoot, ".sam", "", Sz("Sample.Doc"));
    SetRegValue(RegistryRoot::ClassesRoot, "Sample.Doc", "", Sz("new"));
    SetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", "", Sz("user"));
    WriteLog(LogLines({"RegDB Key: .sam", "RegDB Val: v", "RegDB Key: Software\\Sample", "RegDB Val: v",
                    "RegDB Root: 1", "RegDB Key: Sample.Doc", "RegDB Val: new", "RegDB Old: Old Document"}));
    EXPECT_EQ(Uninstall(), 0);
    EXPECT_FALSE(testing_support::RegKeyExists(RegistryRoot::ClassesRoot, ".sam"));
    EXPECT_EQ(GetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", ""), Sz("user"));
    EXPECT_EQ(GetRegValue(RegistryRoot::ClassesRoot, "Sample.Doc", ""), Sz("Old Document"));
    EXPECT_EQ(TraceWith("Registration Database Key").size(), 3u) << Trace();
}

TEST_F(Removal, StepsArePacedAndTheBarReachesTheEnd) {
    image.Write("drive_c/APP/A.EXE", "a");
    image.Write("drive_c/APP/B.EXE", "b");
    WriteLog(LogLines({"File Copy: C:\\APP\\A.EXE", "File Copy: C:\\APP\\B.EXE"}));
    EXPECT_EQ(Uninstall(true), 0);
    auto steps = Steps();
    // Two files and the log's own directory make three steps. At 250 ms each, the first shows at
    // 250 ms and the third at 750 ms.
    ASSERT_EQ(steps.size(), 3u) << Trace();
    // Silent: no dialog, but every step still waits its tick.
    EXPECT_NE(steps[0].find("at 250 ms"), std::string::npos) << steps[0];
    EXPECT_NE(steps[2].find("at 750 ms"), std::string::npos) << steps[2];
}


class RemovalFailures : public Removal {};

// A refused write to one hive must cost only the changes meant for that hive. Files, INI edits and
// the other hive are handled as usual, and the run still returns 0.
TEST_F(RemovalFailures, AHiveThatCannotBeWrittenStopsNothingElseAndStaysWhole) {
    SetRegValue(RegistryRoot::LocalMachine, "Software\\Sample", "Path", Sz("C:\\APP"));
    SetRegValue(RegistryRoot::CurrentUser, "Software\\Sample", "Theme", Sz("new"));
    image.Write("drive_c/APP/A.EXE", "a");
    image.Write("drive_c/windows/SAMPLE.INI", "[S]\r\nK=new\r\n");
    // Records with root 2 go to system.reg and those with root 1 to user.reg, so the log holds
    // changes for the blocked hive and for the writable one.
    WriteLog(LogLines({"File Copy: C:\\APP\\A.EXE", "INI File: C:\\WINDOWS\\SAMPLE.INI", "INI Sect: S", "INI Item: K",
                    "INI Val: new", "INI Old: old", "RegDB Key: Software\\Sample", "RegDB Val: v",
                    "RegDB Name: Path", "RegDB Root: 2", "RegDB Key: Software\\Missing", "RegDB Val: v",
                    "RegDB Root: 2", "RegDB Key: Software\\Sample", "RegDB Val: new", "RegDB Name: Theme",
                    "RegDB Root: 1", "RegDB Old: old"}));
    // Someone else rewrites system.reg after it was read: every change to
    // it must now be refused rather than written over theirs.
    std::string theirs = image.Read("system.reg") + "\n[Software\\\\Theirs] 1700000000\n#time=1d9\n";
    image.Write("system.reg", theirs);

    EXPECT_EQ(Uninstall(), 0);
    EXPECT_EQ(image.Read("system.reg"), theirs);
    EXPECT_FALSE(image.Exists("drive_c/APP/A.EXE"));
    EXPECT_EQ(image.Read("drive_c/windows/SAMPLE.INI"), "[S]\r\nK=old\r\n");
    EXPECT_NE(image.Read("user.reg").find("\"Theme\"=\"old\""), std::string::npos);
    // A.EXE, C:\APP, the INI edit and the three registry records make six: the refused change and
    // the missing key each take their step too.
    EXPECT_EQ(Steps().size(), 6u) << Trace();
}


// A custom pass over a parsed log whose entries were selected one by one.
class CustomRemoval : public Removal {
protected:
    // Call this after WriteLog and before Select, since it fills the inventory that Select marks
    // and RunRemoval works through. It returns void because the ASSERT macros need that.
    void Parse() {
        // What WinMain sets up before the pass: the window, the host mode, the state.
        ASSERT_TRUE(RegisterMainWindowClass(instance));
        ASSERT_EQ(CreateMainWindow(instance), 1);
        DetectHostMode();
        ASSERT_TRUE(CreateAppState());
        ASSERT_EQ(ParseInstallLog("C:\\APP\\INSTALL.LOG"), 0) << Trace();
    }
    // The index counts within one kind, in log order, and must exist in that list. The records are
    // untyped pointers, so the cast has to match the kind; a wrong one would set a flag at the
    // wrong offset.
    void Select(ListKind kind, int index) {
        void* record = inventory.lists[kind].records[index];
        // Every record ends with its selected flag.
        switch (kind) {
        case IniEdits: static_cast<IniEditEntry*>(record)->selected = 1; break;
        case NewRegKeys: static_cast<NewRegKeyEntry*>(record)->selected = 1; break;
        case ChangedRegKeys: static_cast<ChangedRegKeyEntry*>(record)->selected = 1; break;
        case Icons: static_cast<IconEntry*>(record)->selected = 1; break;
        default: static_cast<PathEntry*>(record)->selected = 1; break;
        }
    }
    // The tests here run without WinMain, so what Parse created is released here. The window goes
    // first because its handle is read from the state that the next call releases.
    void TearDown() override {
        DestroyWindow(appState.mainWindow);
        ReleaseAppState();
        Removal::TearDown();
    }
};

// In a custom pass the selection decides instead of the automatic rules. A selected directory goes
// with everything in it, the user's own files included.
TEST_F(CustomRemoval, OnlyWhatWasSelectedGoesAndSelectedTreesGoWhole) {
    image.Write("drive_c/APP/KEEP.EXE", "k");
    image.Write("drive_c/APP/GO.EXE", "g");
    image.Write("drive_c/DATA/USER/OWN.TXT", "the user's");
    image.Write("drive_c/DATA/TOP.DAT", "t");
    image.Write("drive_c/windows/system/SYS.DLL", "s");
    image.Write("drive_c/windows/system/SEL.DLL", "s");
    SetRegValue(RegistryRoot::LocalMachine, kSharedDlls, "C:\\WINDOWS\\SYSTEM\\SYS.DLL", Dword(3));
    SetRegValue(RegistryRoot::CurrentUser, "Software\\Kept", "", Sz("k"));
    SetRegValue(RegistryRoot::CurrentUser, "Software\\Gone", "", Sz("g"));
    WriteLog(LogLines({"File Copy: C:\\APP\\KEEP.EXE", "File Copy: C:\\APP\\GO.EXE",
                    "File Copy: C:\\WINDOWS\\SYSTEM\\SYS.DLL", "File Copy: C:\\WINDOWS\\SYSTEM\\SEL.DLL",
                    "Made Dir: C:\\DATA", "RegDB Key: Software\\Kept", "RegDB Val: k", "RegDB Root: 1",
                    "RegDB Key: Software\\Gone", "RegDB Val: g", "RegDB Root: 1"}));
    Parse();
    Select(PrivateFiles, 1);  // GO.EXE
    Select(SystemFiles, 1);   // SEL.DLL
    Select(Directories, 1);   // C:\DATA (entry 0 is the log's own directory)
    Select(NewRegKeys, 1);    // Software\Gone
    RunRemoval(Custom);

    EXPECT_TRUE(image.Exists("drive_c/APP/KEEP.EXE"));
    EXPECT_FALSE(image.Exists("drive_c/APP/GO.EXE"));
    EXPECT_TRUE(image.Exists("drive_c/APP/INSTALL.LOG"));  // a custom pass keeps the log
    EXPECT_FALSE(image.Exists("drive_c/DATA"));
    // An unselected system file still releases its count on a Win95 host.
    EXPECT_TRUE(image.Exists("drive_c/windows/system/SYS.DLL"));
    EXPECT_EQ(GetRegValue(RegistryRoot::LocalMachine, kSharedDlls, "C:\\WINDOWS\\SYSTEM\\SYS.DLL"), Dword(2));
    // An automatic run would keep this file, being a system file without a count. Its selection
    // alone is enough here.
    EXPECT_FALSE(image.Exists("drive_c/windows/system/SEL.DLL"));
    EXPECT_TRUE(testing_support::RegKeyExists(RegistryRoot::CurrentUser, "Software\\Kept"));
    EXPECT_FALSE(testing_support::RegKeyExists(RegistryRoot::CurrentUser, "Software\\Gone"));
    EXPECT_NE(Trace().find("Removing Directory:\\nC:\\DATA\""), std::string::npos) << Trace();
    EXPECT_EQ(appState.progressDone, appState.progressTotal);
}

TEST_F(CustomRemoval, OtherTypesRemoveNothing) {
    image.Write("drive_c/APP/GO.EXE", "g");
    WriteLog(LogLines({"File Copy: C:\\APP\\GO.EXE"}));
    Parse();
    // The file is selected, so if it survives, the type passed to RunRemoval is the reason.
    Select(PrivateFiles, 0);
    for (int type : {int(Cancel), -1, 0, 1002}) RunRemoval(type);
    EXPECT_TRUE(image.Exists("drive_c/APP/GO.EXE"));
    EXPECT_TRUE(Steps().empty());
}

}  // namespace
