// Whole runs over names the program gives in the ANSI code page and the
// disk keeps in UTF-8: a name that one entry answers to (in any letter case
// of the code page) is that entry; one that more entries answer to is none
// of them: nothing is done through it, its item fails with the reason
// (exit status 6), --list marks it, and every file stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/launch.h"
#include "tests/support/scratch_image.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LaunchQuarn;
using testing_support::LaunchResult;
using testing_support::ScratchImage;

constexpr char kAmbiguous[] = "ambiguous name (more than one entry answers to it)";
constexpr char kMark[] = "[ambiguous name: nothing is done through it]";

struct AmbiguousCase {
    const char* what;
    std::vector<const char*> files;  // below drive_c, UTF-8, each holding its own name
    const char* records;             // the log's records after its title, CR LF ended
    const char* host;
    const char* failedItem;  // the report's item line that fails
};

const AmbiguousCase kCases[] = {
    {"a short name two long names hash to",
     {"Program Files/PEBBLE/PEBBLE.EXE", "ProgA adsb/PEBBLE/PEBBLE.EXE"},
     "File Copy: C:\\PROG~FBU\\PEBBLE\\PEBBLE.EXE\r\n", "win95", "C:\\\\PROG~FBU\\\\PEBBLE\\\\PEBBLE.EXE"},
    {"two names that differ only in case", {"APP/Data.txt", "APP/DATA.TXT"}, "File Copy: C:\\APP\\data.Txt\r\n",
     "win95", "C:\\\\APP\\\\data.Txt"},
    {"the same on the DOS services", {"APP/Data.txt", "APP/DATA.TXT"}, "File Copy: C:\\APP\\DATA.TXT\r\n", "win31",
     "C:\\\\APP\\\\DATA.TXT"},
    {"the same through the 32-bit entries", {"APP/Data.txt", "APP/DATA.TXT"}, "File Copy: C:\\APP\\data.txt\r\n",
     "winnt", "C:\\\\APP\\\\data.txt"},
    {"two names that differ in non-ASCII case", {"APP/Caf\xC3\xA9.txt", "APP/CAF\xC3\x89.TXT"},
     "File Copy: C:\\APP\\caf\xE9.txt\r\n", "win95", "C:\\\\APP\\\\caf\xC3\xA9.txt"},
    {"a directory the installation made",
     {"Program Files/PEBBLE/README.TXT", "ProgA adsb/PEBBLE/README.TXT"}, "Made Dir: C:\\PROG~FBU\\PEBBLE\r\n",
     "win95", "C:\\\\PROG~FBU\\\\PEBBLE"},
    {"an INI file the installation made", {"windows/App.ini", "windows/APP.INI"},
     "INI New: C:\\WINDOWS\\APP.INI\r\n", "win95", "C:\\\\WINDOWS\\\\APP.INI"},
    {"a Start Menu item",
     {"users/user/Start/Programs/Pebble/Pebble.lnk", "users/user/Start/Programs/Pebble/PEBBLE.LNK"},
     "Icon Group: Pebble\r\nIcon Name: Pebble\r\nIcon Cmd: C:\\PEBBLE\\PEBBLE.EXE\r\n", "win95", "Pebble"},
};

TEST(AmbiguousNames, NothingIsDoneThroughThemAndTheItemFails) {
    for (const AmbiguousCase& c : kCases) {
        SCOPED_TRACE(c.what);
        ScratchImage image;
        for (const std::string file : c.files) image.Write("drive_c/" + file, file);
        image.Write("drive_c/LOG/INSTALL.LOG",
                    std::string("*** Installation Started 03/14/1996 09:26 ***\r\nTitle: Pebble\r\n") + c.records);
        image.Write("user.reg",
                    "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
                    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1\n"
                    "\"Programs\"=\"C:\\\\users\\\\user\\\\Start\\\\Programs\"\n");
        const std::string host = std::string("--host ") + c.host + " ";
        const LaunchResult list = LaunchQuarn("--prefix " + image.prefix() + " " + host +
                                              "--list 'C:\\LOG\\INSTALL.LOG'");
        EXPECT_EQ(list.status, 0) << list.out;
        // The Start Menu's items are Program Manager's, named by group and item.
        if (std::string(c.records).rfind("Icon", 0) != 0) {
            EXPECT_NE(list.out.find(kMark), std::string::npos) << list.out;
        }

        ScratchImage aside;
        const std::string report = aside.HostPath("report.jsonl");
        const LaunchResult run = LaunchQuarn("--prefix " + image.prefix() + " " + host + "--no-journal --report " +
                                             report + " --ui none /A/S 'C:\\LOG\\INSTALL.LOG'");
        EXPECT_EQ(run.status, 6) << run.out;
        const std::string text = testing_support::ReadWhole(report);
        const size_t item = text.find(std::string("\"item\": \"") + c.failedItem);
        ASSERT_NE(item, std::string::npos) << text;
        const std::string line = text.substr(item, text.find('\n', item) - item);
        EXPECT_NE(line.find("\"result\": \"failed\""), std::string::npos) << line;
        EXPECT_NE(line.find(kAmbiguous), std::string::npos) << line;
        for (const std::string file : c.files) EXPECT_EQ(image.Read("drive_c/" + file), file) << file;
    }
}

// One entry answers in any letter case of the code page, and the report
// holds its name in UTF-8.
TEST(AmbiguousNames, AnAnsiNameFindsItsUtf8FileAndTheReportSaysItInUtf8) {
    ScratchImage image;
    image.Write("drive_c/APP/Caf\xC3\xA9.txt", "c");
    image.Write("drive_c/APP/\xC3\x96L.TXT", "o");
    image.Write("drive_c/APP/keep.txt", "k");
    image.Write("drive_c/APP/INSTALL.LOG", "*** Installation Started 03/14/1996 09:26 ***\r\nTitle: Pebble\r\n"
                                           "File Copy: C:\\APP\\CAF\xC9.TXT\r\nFile Copy: C:\\APP\\\xD6L.TXT\r\n");
    ScratchImage aside;
    const std::string report = aside.HostPath("report.jsonl");
    const LaunchResult run = LaunchQuarn("--prefix " + image.prefix() + " --no-journal --report " + report +
                                         " --ui none /A/S 'C:\\APP\\INSTALL.LOG'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(image.Exists("drive_c/APP/Caf\xC3\xA9.txt"));
    EXPECT_FALSE(image.Exists("drive_c/APP/\xC3\x96L.TXT"));
    EXPECT_TRUE(image.Exists("drive_c/APP/keep.txt"));
    const std::string text = testing_support::ReadWhole(report);
    EXPECT_NE(text.find("\"item\": \"C:\\\\APP\\\\\xC3\x96L.TXT\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"path\": \"C:\\\\APP\\\\Caf\xC3\xA9.txt\""), std::string::npos) << text;
}

}  // namespace
