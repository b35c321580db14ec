// Every spelling of a path names the file or directory Windows would take it
// for: the Windows and System directories are never offered however the
// log's path is written, and "." and ".." never name a path the log did not.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "tests/program_fixture.h"

namespace {

using testing_support::LogLines;
using testing_support::ProgramTest;

const char kHead[] = "*** Installation Started ***\r\nTitle: Sample\r\n";

// "{S}" stands for the System directory's name on the profile.
std::string ForHostMode(std::string text, host::HostMode mode) {
    // Windows NT is the one profile here whose System directory is system32; Windows 3.1 and
    // Windows 95 both use system.
    const std::string system = mode == host::HostMode::WinNT ? "system32" : "system";
    // Replaces every "{S}", whose length is the 3 passed to replace. The search starts from the
    // beginning each time and ends because neither name contains the placeholder.
    for (size_t at; (at = text.find("{S}")) != std::string::npos;) text.replace(at, 3, system);
    return text;
}

// The two paths name the same file: logPath in the odd spelling under test, logFile in the plain
// form used to write it to the image. Both may hold "{S}".
struct Spelling {
    const char* logPath;  // as the command line gives it
    const char* logFile;  // where it lies, below drive_c
};

// The spellings vary one thing at a time: doubled separators, a trailing dot, a missing drive, a
// drive without a root as in C:WINDOWS, forward slashes, and "." or ".." steps.
// C:\WINDOWS\{S}\..\INSTALL.LOG, for example, climbs out of the System directory and means the log
// in the Windows directory itself.
const Spelling kWindowsSpellings[] = {
    {"C:\\WINDOWS\\\\INSTALL.LOG", "windows/INSTALL.LOG"},
    {"C:\\WINDOWS.\\INSTALL.LOG", "windows/INSTALL.LOG"},
    {"\\WINDOWS\\{S}\\INSTALL.LOG", "windows/{S}/INSTALL.LOG"},
    {"C:WINDOWS\\INSTALL.LOG", "windows/INSTALL.LOG"},
    {"C:\\\\WINDOWS\\INSTALL.LOG", "windows/INSTALL.LOG"},
    {"C:\\WINDOWS\\{S}.\\INSTALL.LOG", "windows/{S}/INSTALL.LOG"},
    {"c:/windows/install.log", "windows/INSTALL.LOG"},
    {"C:\\WINDOWS\\{S}\\..\\INSTALL.LOG", "windows/INSTALL.LOG"},
    {"C:\\APP\\..\\WINDOWS\\{S}\\INSTALL.LOG", "windows/{S}/INSTALL.LOG"},
    {"C:\\WINDOWS\\.\\INSTALL.LOG", "windows/INSTALL.LOG"},
    {"C:\\WINDOWS\\{S}\\\\\\INSTALL.LOG", "windows/{S}/INSTALL.LOG"},
    // Both system directories of the image, whichever the host names.
    {"C:\\WINDOWS\\SYSTEM\\INSTALL.LOG", "windows/system/INSTALL.LOG"},
    {"C:\\WINDOWS\\SYSTEM32.\\INSTALL.LOG", "windows/system32/INSTALL.LOG"},
};

class WindowsSpellings : public ProgramTest,
                         public ::testing::WithParamInterface<std::tuple<host::HostMode, Spelling>> {
protected:
    host::HostMode profile() const { return std::get<0>(GetParam()); }
    std::string logPath() const { return ForHostMode(std::get<1>(GetParam()).logPath, profile()); }
    void WriteLog() {
        // SetUp() has already booted the Windows 95 default, so the machine is booted again with
        // the profile under test before the log is written.
        Boot(profile());
        image.Write("drive_c/" + ForHostMode(std::get<1>(GetParam()).logFile, profile()), kHead);
    }
};

// The log holds no records, so the one thing that could be listed is its own directory. The title
// alone means the spelling was recognised as a Windows directory.
TEST_P(WindowsSpellings, AreNeverOffered) {
    WriteLog();
    std::string listing;
    ASSERT_EQ(RunList(logPath(), &listing), 0) << Trace();
    EXPECT_EQ(listing, "Title: Sample");
}

TEST_P(WindowsSpellings, SilentRunKeepsTheirEmptyDirectories) {
    WriteLog();
    // These directories are empty, so nothing inside them would stand in the way of their removal.
    // Their survival shows that the silent run did not take the Windows directory for the
    // program's own.
    const char* kept[] = {"windows/temp", "windows/Fonts", "windows/{S}/spool/drivers"};
    for (const char* dir : kept) image.MakeDir("drive_c/" + ForHostMode(dir, profile()));
    EXPECT_EQ(RunWinMain("/A/S " + logPath()), 0) << Trace();
    for (const char* dir : kept) EXPECT_TRUE(image.Exists("drive_c/" + ForHostMode(dir, profile()))) << dir;
}

// Three profiles times thirteen spellings give 39 instances of each test above.
INSTANTIATE_TEST_SUITE_P(EveryHost, WindowsSpellings,
                         ::testing::Combine(::testing::Values(host::HostMode::Win31, host::HostMode::WinNT,
                                                              host::HostMode::Win95),
                                            ::testing::ValuesIn(kWindowsSpellings)),
                         [](const auto& test) {
                             // Combine varies its last generator fastest, so the remainder is the
                             // row in kWindowsSpellings. Index 15 is 15 % 13 = 2, the third
                             // spelling on the second profile.
                             return std::string(host::HostModeName(std::get<0>(test.param))) + "_" +
                                    std::to_string(test.index % std::size(kWindowsSpellings));
                         });

struct NamedCase {
    const char* name;
    const char* logPath;
    const char* logFile;                        // below drive_c
    std::map<std::string, std::string> files;  // below drive_c
    std::string records;
    const char* listing;  // after the title line
};

void PrintTo(const NamedCase& c, std::ostream* os) { *os << c.name; }

// Different spellings have to end as one listed path. The four spellings of A.EXE give a single
// entry, and "C:\APP." merges with the log's own C:\APP. The Windows and System directories are
// left out even with a trailing dot or backslash, while {S}\SAMPLE below them is a directory the
// log may claim. A log path that climbs to the root, C:\APP\..\INSTALL.LOG, offers no directory at
// all.
const NamedCase kNamedCases[] = {
    {"DotInTheLogPathIsTheSameDirectory", "C:\\APP\\.\\INSTALL.LOG", "APP/INSTALL.LOG", {}, "", "Directories (1)\n  C:\\APP"},
    {"DotDotInTheLogPathClimbs", "C:\\APP\\SUB\\..\\INSTALL.LOG", "APP/INSTALL.LOG", {{"APP/SUB/X", "x"}}, "",
     "Directories (1)\n  C:\\APP"},
    {"DotDotReachesTheFileItNames", "C:\\APP\\INSTALL.LOG", "APP/INSTALL.LOG", {{"windows/X.DLL", "x"}},
     LogLines({"File Copy: C:\\WINDOWS\\{S}\\..\\X.DLL"}),
     "SystemFiles (1)\n  C:\\WINDOWS\\X.DLL\nDirectories (1)\n  C:\\APP"},
    {"SpellingsOfOneFileAreOneEntry", "C:\\APP\\INSTALL.LOG", "APP/INSTALL.LOG", {{"APP/A.EXE", "a"}},
     LogLines({"File Copy: C:\\APP\\\\A.EXE", "File Copy: c:/app/a.exe.", "File Copy: \\APP\\A.EXE",
               "File Copy: C:APP\\.\\A.EXE"}),
     "PrivateFiles (1)\n  C:\\APP\\A.EXE\nDirectories (1)\n  C:\\APP"},
    {"TrailingDotsStillNameTheSystemDirectory", "C:\\APP\\INSTALL.LOG", "APP/INSTALL.LOG", {{"windows/{S}/Y.DLL", "y"}},
     LogLines({"File Copy: C:\\WINDOWS.\\{S}. \\Y.DLL", "File Copy: C:\\WINDOWS\\{S}\\\\Y.DLL"}),
     "SystemFiles (1)\n  C:\\WINDOWS\\{S}\\Y.DLL\nDirectories (1)\n  C:\\APP"},
    {"MadeDirNeverNamesTheWindowsDirectories", "C:\\APP\\INSTALL.LOG", "APP/INSTALL.LOG", {},
     LogLines({"Made Dir: C:\\WINDOWS.", "Made Dir: C:\\WINDOWS\\{S}\\", "Made Dir: \\\\WINDOWS",
               "Made Dir: C:\\APP.", "Made Dir: C:\\WINDOWS\\{S}\\SAMPLE"}),
     "Directories (2)\n  C:\\APP\n  C:\\WINDOWS\\{S}\\SAMPLE"},
    {"ARootReachedByClimbingIsNotOffered", "C:\\APP\\..\\INSTALL.LOG", "INSTALL.LOG", {}, "", ""},
};

class NamedPaths : public ProgramTest,
                   public ::testing::WithParamInterface<std::tuple<host::HostMode, NamedCase>> {};

TEST_P(NamedPaths, NameOnlyWhatTheLogNames) {
    const auto& [mode, c] = GetParam();
    Boot(mode);
    // The placeholder may stand in the file's path as well, as in windows/{S}/Y.DLL, so the key is
    // expanded and the content is not.
    for (const auto& [path, content] : c.files) image.Write("drive_c/" + ForHostMode(path, mode), content);
    // No logFile in this table uses the placeholder, so it is written as it stands. A new case
    // with "{S}" there would need the expansion too.
    image.Write(std::string("drive_c/") + c.logFile, kHead + ForHostMode(c.records, mode));
    std::string listing;
    ASSERT_EQ(RunList(ForHostMode(c.logPath, mode), &listing), 0) << Trace();
    std::string expected = ForHostMode(c.listing, mode);
    EXPECT_EQ(listing, "Title: Sample" + (expected.empty() ? "" : "\n" + expected));
}

// Each of the seven cases runs on all three profiles. The profile and the case name together keep
// the test names unique.
INSTANTIATE_TEST_SUITE_P(EveryHost, NamedPaths,
                         ::testing::Combine(::testing::Values(host::HostMode::Win31, host::HostMode::WinNT,
                                                              host::HostMode::Win95),
                                            ::testing::ValuesIn(kNamedCases)),
                         [](const auto& test) {
                             return std::string(host::HostModeName(std::get<0>(test.param))) + "_" +
                                    std::get<1>(test.param).name;
                         });

}  // namespace
