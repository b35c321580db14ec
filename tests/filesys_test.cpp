/*
 * Checks how paths are completed, rewritten, looked up, deleted and searched under the three host
 * modes. A test first boots a machine in one mode, fills its image with a small tree and lets the
 * program detect the mode, because the same call can give another result in another mode. Tests
 * that cover several modes repeat this whole start for each one. Path functions work in place on
 * fixed-size buffers, so the tests copy their input into one and compare what is left there.
 */
#include <gtest/gtest.h>

#include "system/canonical.h"
#include "system/filesys.h"
#include "system/hostmode.h"
#include "tests/program_fixture.h"

namespace {

using testing_support::ProgramTest;

class FileSystem : public ProgramTest {
protected:
    // DetectHostMode() has to follow Boot(), as it finds out which mode the program is now running
    // in. The tree mixes long names with names that fit the 8.3 form, so both kinds of lookup have
    // something to find.
    void Start(host::HostMode mode) {
        Boot(mode);
        image.Write("drive_c/Program Files/Long Directory Name/A long file.txt", "x");
        image.Write("drive_c/Program Files/readme.txt", "r");
        image.Write("drive_c/APP/SUB/F.TXT", "f");
        DetectHostMode();
    }

    // NormalizePath() overwrites its argument, so it gets a copy. lstrcpyn cuts at the buffer
    // size, so a path passed in here must fit.
    std::string Normalized(const std::string& path, PathForm form) {
        char buffer[SYS_PATH_SIZE];
        lstrcpyn(buffer, path.c_str(), sizeof(buffer));
        NormalizePath(buffer, form);
        return buffer;
    }
};

// Each component that exists takes its real spelling or its short name. From the first missing one
// on, the text stays as written, and so do server paths. As an example,
// C:\APP\SUB\..\..\PROG~FBU\readme.txt. first loses APP and SUB to the two parent steps and then
// its final dot, and PROG~FBU is then looked up as Program Files.
TEST_F(FileSystem, NormalizePathRewritesComponentByComponent) {
    struct Case {
        const char* path;
        PathForm form;
        const char* result;
    } cases[] = {
        {"c:\\program files\\long directory name\\a long file.txt", Long,
         "C:\\Program Files\\Long Directory Name\\A long file.txt"},
        {"C:\\Program Files\\Long Directory Name\\A long file.txt", Short, "C:\\PROG~FBU\\LONG~F30\\A_LO~PHL.TXT"},
        {"C:\\PROG~FBU\\LONG~F30", Long, "C:\\Program Files\\Long Directory Name"},
        {"c:\\Program Files\\", Long, "C:\\Program Files\\"},
        {"C:\\Program Files\\missing\\A long file.txt", Long, "C:\\Program Files\\missing\\A long file.txt"},
        {"C:\\PROGRAM FILES\\README.TXT", Short, "C:\\PROG~FBU\\readme.txt"},
        {"C:\\PROG*\\LONG*", Long, "C:\\Program Files\\Long Directory Name"},
        {"C:\\", Long, "C:\\"},
        {"\\\\SERVER\\SHARE", Long, "\\\\SERVER\\SHARE"},
        {"\\\\SERVER\\SHARE\\A\\B", Long, "\\\\SERVER\\SHARE\\A\\B"},
        {"app", Long, "C:\\APP"},
        // Dots are resolved in the text, never looked up as names.
        {"C:\\APP\\.\\SUB\\.", Long, "C:\\APP\\SUB"},
        {"C:\\APP\\SUB\\..\\..\\PROG~FBU\\readme.txt.", Long, "C:\\Program Files\\readme.txt"},
        {"c:/app//sub/", Short, "C:\\APP\\SUB\\"},
    };
    for (host::HostMode mode : {host::HostMode::WinNT, host::HostMode::Win95}) {
        Start(mode);
        ASSERT_TRUE(Win32BridgeComplete());
        for (const Case& c : cases) EXPECT_EQ(Normalized(c.path, c.form), c.result) << c.path;
    }
}

// The directory made here has backslashes inside its one name. Expanding its short name would give
// C:\APP\x\..\..\windows, which reads as C:\windows, a different directory. The short name must
// therefore stay as it is.
TEST_F(FileSystem, ANameWithASeparatorIsNeverSplicedIntoAPath) {
    for (host::HostMode mode : {host::HostMode::WinNT, host::HostMode::Win95}) {
        Start(mode);
        image.MakeDir("drive_c/APP/x\\..\\..\\windows");
        std::string shortName = "C:\\APP\\" + host::ShortNameOf("x\\..\\..\\windows");
        EXPECT_EQ(Normalized(shortName, Long), shortName);
    }
}

// F.TXT lies in SUB and not in APP, so the last path must fail: a single dot stays in APP and does
// not search below it.
TEST_F(FileSystem, ExistenceFollowsTheNamesDotsLeadTo) {
    for (host::HostMode mode : {host::HostMode::Win31, host::HostMode::WinNT, host::HostMode::Win95}) {
        Start(mode);
        EXPECT_TRUE(PathExists("C:\\APP\\SUB\\..\\SUB\\F.TXT"));
        EXPECT_TRUE(PathExists("C:\\APP\\.\\SUB"));
        EXPECT_FALSE(PathExists("C:\\APP\\.\\F.TXT"));
    }
}

// No row needs its file to exist. Parent steps stop at the drive root or at the server share.
// Trailing dots and spaces are dropped from each component, so one made only of three dots
// disappears, while leading dots as in ..x are kept.
TEST_F(FileSystem, CanonicalFormsAreDecidedByTheText) {
    Start(host::HostMode::Win31);
    // The rows without a full path depend on this directory: f.txt becomes C:\APP\f.txt.
    ASSERT_EQ(_dos_chdir("C:\\APP"), 0u);
    struct Case {
        const char* path;
        const char* canonical;
    } cases[] = {
        {"c:\\x\\..\\..\\..\\y", "C:\\y"},
        {"C:", "C:\\APP"},
        {"C:sub\\f.txt", "C:\\APP\\sub\\f.txt"},
        {"\\x", "C:\\x"},
        {"f.txt", "C:\\APP\\f.txt"},
        {"C:\\a. . \\...\\b \\", "C:\\a\\b\\"},
        {"C:\\a\\..x\\.b", "C:\\a\\..x\\.b"},
        {"C:\\", "C:\\"},
        {"C:\\..", "C:\\"},
        {"\\\\SERVER\\SHARE", "\\\\SERVER\\SHARE"},
        {"//server/share/a/../b/", "\\\\server\\share\\b\\"},
        {"\\\\SERVER\\SHARE\\..\\..\\x", "\\\\SERVER\\SHARE\\x"},
    };
    for (const Case& c : cases) {
        char buffer[SYS_PATH_SIZE];
        lstrcpyn(buffer, c.path, sizeof(buffer));
        EXPECT_TRUE(CanonicalizePath(buffer)) << c.path;
        EXPECT_STREQ(buffer, c.canonical) << c.path;
    }
    // A full form that would not fit leaves the buffer as it was.
    std::string deep = std::string(250, 'x');
    char buffer[SYS_PATH_SIZE];
    lstrcpyn(buffer, deep.c_str(), sizeof(buffer));
    EXPECT_FALSE(CanonicalizePath(buffer));
    EXPECT_EQ(std::string(buffer), deep);
}

// The program decides by the full form what the platform then opens: the
// two must read every spelling alike.
TEST_F(FileSystem, FullFormsAgreeWithWhatTheHostOpens) {
    Start(host::HostMode::Win95);
    ASSERT_EQ(_dos_chdir("C:\\APP\\SUB"), 0u);
    for (const char* path : {"C:\\WINDOWS\\\\INSTALL.LOG", "C:\\WINDOWS.\\INSTALL.LOG", "\\WINDOWS\\SYSTEM\\INSTALL.LOG",
                             "C:WINDOWS\\INSTALL.LOG", "C:\\\\WINDOWS\\INSTALL.LOG", "C:\\WINDOWS\\SYSTEM.\\INSTALL.LOG",
                             "c:/app/./sub/../F.TXT", "C:\\..\\..\\x", "C:\\a. . \\...\\b", "f.txt", "..\\x",
                             "C:", "c:.", "\\APP\\SUB\\F.TXT . ."}) {
        // CanonicalizePath() changes only this copy, so Resolve() below still gets the original
        // spelling and the two results are reached independently.
        char buffer[SYS_PATH_SIZE];
        lstrcpyn(buffer, path, sizeof(buffer));
        ASSERT_TRUE(CanonicalizePath(buffer)) << path;
        host::Resolved resolved;
        // The full form is made before the walk, found or not.
        host::CurrentMachine()->Resolve(path, host::NameMatch::Win32, &resolved);
        EXPECT_EQ(std::string(buffer), resolved.fullPath) << path;
    }
}

// The file name comes back in upper case because F.TXT was really found in SUB. After the change
// to the root, a bare name is completed from there instead.
TEST_F(FileSystem, BareNamesTakeTheCurrentDirectory) {
    Start(host::HostMode::Win95);
    EXPECT_EQ(_dos_chdir("C:\\APP\\SUB"), 0u);
    EXPECT_EQ(Normalized("f.txt", Long), "C:\\APP\\SUB\\F.TXT");
    EXPECT_EQ(_dos_chdir("C:\\"), 0u);
    EXPECT_EQ(Normalized("app", Long), "C:\\APP");
}

// In this mode NormalizePath() changes nothing, not even the case of the drive letter. The long
// name is not found, and the same file is reached only through its short directory name.
TEST_F(FileSystem, Win16LeavesPathsAsWritten) {
    Start(host::HostMode::Win31);
    EXPECT_EQ(hostMode, Win16);
    EXPECT_EQ(Normalized("c:\\program files\\readme.txt", Long), "c:\\program files\\readme.txt");
    EXPECT_FALSE(PathExists("C:\\Program Files\\readme.txt"));
    EXPECT_TRUE(PathExists("c:\\prog~fbu\\readme.txt"));
}

// The file has to go first, since a directory that still has entries cannot be removed.
TEST_F(FileSystem, Win95DeletesAndRemovesThroughTheShortForm) {
    Start(host::HostMode::Win95);
    // The DOS service itself refuses the long form...
    EXPECT_NE(_dos_rmdir("C:\\Program Files\\Long Directory Name"), 0u);
    // ...so these work only because the path is converted first.
    SysDeleteFile("C:\\Program Files\\Long Directory Name\\A long file.txt");
    EXPECT_FALSE(image.Exists("drive_c/Program Files/Long Directory Name/A long file.txt"));
    char path[] = "C:\\Program Files\\Long Directory Name";
    SysRemoveDir(path);
    EXPECT_STREQ(path, "C:\\Program Files\\Long Directory Name");  // the caller's path is kept
    EXPECT_FALSE(image.Exists("drive_c/Program Files/Long Directory Name"));
}

TEST_F(FileSystem, ClearingAttributesWorksInEveryMode) {
    for (host::HostMode mode : {host::HostMode::Win31, host::HostMode::WinNT, host::HostMode::Win95}) {
        Start(mode);
        ASSERT_EQ(_dos_setfileattr("C:\\APP\\SUB\\F.TXT", _A_RDONLY | _A_HIDDEN), 0u);
        SysDeleteFile("C:\\APP\\SUB\\F.TXT");
        EXPECT_TRUE(image.Exists("drive_c/APP/SUB/F.TXT"));  // read-only: refused
        SysSetAttributes("C:\\APP\\SUB\\F.TXT", 0);
        // The starting value has all the tested bits set, so a call that stored nothing would fail
        // the check below. The mask leaves out other bits, such as archive, which may still be
        // set.
        unsigned attributes = 0xFF;
        ASSERT_EQ(_dos_getfileattr("C:\\APP\\SUB\\F.TXT", &attributes), 0u);
        EXPECT_EQ(attributes & (_A_RDONLY | _A_HIDDEN | _A_SYSTEM), 0u);
        SysDeleteFile("C:\\APP\\SUB\\F.TXT");
        EXPECT_FALSE(image.Exists("drive_c/APP/SUB/F.TXT"));
    }
}

// Both modes return the dot entries first, so a caller that descends into directories has to skip
// them or it would never finish. Only the names differ: LONG~F30 and README.TXT under Win31, the
// long spellings under Win95.
TEST_F(FileSystem, SearchesGiveLongNamesAndDotEntriesOnWin32Hosts) {
    for (host::HostMode mode : {host::HostMode::Win31, host::HostMode::Win95}) {
        Start(mode);
        FindRecord record;
        std::vector<std::string> names;
        // A result of 0 means that the record holds an entry; any other value ends the loop, and
        // the search is then closed.
        for (WORD result = SysFindFirst("C:\\PROG~FBU\\*.*", SEARCH_ATTRIBUTES, &record); result == 0;
             result = SysFindNext(&record))
            names.push_back(record.name + std::string((record.attributes & ATTRIBUTE_DIRECTORY) ? "/" : ""));
        SysFindClose(&record);
        if (mode == host::HostMode::Win31)
            EXPECT_EQ(names, (std::vector<std::string>{"./", "../", "LONG~F30/", "README.TXT"}));
        else
            EXPECT_EQ(names, (std::vector<std::string>{"./", "../", "Long Directory Name/", "readme.txt"}));
    }
}

TEST_F(FileSystem, OverLongPathsAreNeverCut) {
    Start(host::HostMode::Win95);
    EXPECT_FALSE(PathExists(("C:\\APP\\" + std::string(300, 'X')).c_str()));
    // Three components of 100 characters: the short form fits, the long
    // form (305 characters) does not, so the path stays as written.
    std::string a(100, 'a'), b(100, 'b'), c(100, 'c');
    image.MakeDir("drive_c/" + a + "/" + b + "/" + c);
    std::string shortForm = "C:\\" + host::ShortNameOf(a) + "\\" + host::ShortNameOf(b) + "\\" + host::ShortNameOf(c);
    EXPECT_EQ(Normalized(shortForm, Long), shortForm);
    // Without the last component the long form has 204 characters and fits, so it is expanded.
    // This shows that the length alone held back the full path.
    EXPECT_EQ(Normalized(shortForm.substr(0, shortForm.rfind('\\')), Long), "C:\\" + a + "\\" + b);
}

}  // namespace
