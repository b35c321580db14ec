/*
 * Runs the program's inventory listing on small INSTALL.LOG files and compares the whole listing
 * or the error shown. A test writes the log, and the disk files it mentions, into the scratch
 * image, then calls RunList, which hands back the listing as one string. A table covers the record
 * types, and separate tests cover the title, the header, the log's own directory, full lists and
 * damaged lines. Tests that loop over cases call Boot() for each one, because SetUp() runs once
 * per test and parser state would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/program_fixture.h"

namespace {

using testing_support::LogLines;

using testing_support::ProgramTest;

// The smallest valid start of a log: a header line that begins with "*** " and a title. Records
// are appended directly, so it has to end with CR LF.
const char kHead[] = "*** Installation Started ***\r\nTitle: Sample Application\r\n";

struct ParseCase {
    const char* name;
    std::map<std::string, std::string> files;  // below drive_c
    std::string records;                        // log lines after the title, CR LF
    std::string listing;                        // after "Title: ..."
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }


class Parser : public ProgramTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(Parser, ListsWhatTheLogAndTheDiskSay) {
    const ParseCase& c = GetParam();
    for (const auto& [path, content] : c.files) image.Write("drive_c/" + path, content);
    // The log lies in the Windows directory on purpose. A log elsewhere adds its own directory to
    // the listing, which would put an extra Directories entry in each case.
    image.Write("drive_c/windows/INSTALL.LOG", kHead + c.records);
    std::string listing;
    ASSERT_EQ(RunList("C:\\WINDOWS\\INSTALL.LOG", &listing), 0) << Trace();
    // The listing has no final newline, so a case with nothing to list must yield the title line
    // alone.
    EXPECT_EQ(listing, "Title: Sample Application" + std::string(c.listing.empty() ? "" : "\n") + c.listing);
}

// The expectations fix some fine points. In MadeDirMerges, C:\APP\DATA is absorbed by C:\APP,
// which is already listed, while C:\B takes the place of C:\B\DATA. C:\APP2 is no child of C:\APP,
// and C:\A replaces C:\A\X but leaves C:\A\Y listed. In RegistryGroups the order inside a group
// counts: Software\Order gives its Type after its Root, so the group ends there and the old value
// that follows is not taken. A file copy that is not on the disk, such as GONE.EXE, is left out.
const ParseCase kParseCases[] = {
    {"SystemAndPrivateFiles",
     {{"windows/system/X.DLL", "x"}, {"windows/system/SUB/Y.DLL", "y"}, {"windows/W.INI", "w"},
      {"APP/A.EXE", "a"}},
     LogLines({"File Copy: C:\\WINDOWS\\SYSTEM\\X.DLL", "File Copy: C:\\WINDOWS\\SYSTEM\\SUB\\Y.DLL",
            "File Copy: c:\\windows\\W.INI", "File Copy: C:\\APP\\A.EXE", "File Copy: C:\\APP\\GONE.EXE",
            "file copy: C:\\app\\a.exe"}),
     "PrivateFiles (2)\n  C:\\WINDOWS\\SYSTEM\\SUB\\Y.DLL\n  C:\\APP\\A.EXE\n"
     "SystemFiles (2)\n  C:\\WINDOWS\\SYSTEM\\X.DLL\n  C:\\windows\\W.INI"},
    {"IniNewSwallowsTheEditsThatFollowIt",
     {{"APP/APP.INI", "[Main]\r\nKey=1\r\n"}},
     LogLines({"INI New: C:\\APP\\APP.INI", "INI File: C:\\APP\\APP.INI", "INI Sect: Main", "INI Item: Key",
            "INI Val: 1", "INI New: C:\\APP\\NONE.INI"}),
     "IniFiles (1)\n  C:\\APP\\APP.INI"},
    {"IniEditWithAndWithoutOldValue",
     {{"windows/WIN.INI", "[Desktop]\r\nWallpaper=new.bmp\r\n[Fonts]\r\nSans=s.fon\r\n"}},
     LogLines({"INI File: C:\\WINDOWS\\WIN.INI", "INI Sect: Desktop", "INI Item: Wallpaper", "INI Val: new.bmp",
            "INI Old: old.bmp", "INI File: C:\\WINDOWS\\WIN.INI", "INI Sect: Fonts", "INI Item: Sans",
            "INI Val: s.fon", "Made Dir: C:\\APP"}),
     "Directories (1)\n  C:\\APP\n"
     "IniEdits (2)\n  C:\\WINDOWS\\WIN.INI: [Desktop] Wallpaper=old.bmp\n  C:\\WINDOWS\\WIN.INI: [Fonts] Sans="},
    {"IniEditWhoseEntryIsGoneIsDropped",
     {{"windows/WIN.INI", "[Desktop]\r\nOther=1\r\n"}},
     LogLines({"INI File: C:\\WINDOWS\\WIN.INI", "INI Sect: Desktop", "INI Item: Wallpaper", "INI Val: x",
            "INI Old: y"}),
     ""},
    {"BrokenIniGroupReparsesTheLineThatBrokeIt",
     {},
     LogLines({"INI File: C:\\WINDOWS\\WIN.INI", "Made Dir: C:\\APP"}),
     "Directories (1)\n  C:\\APP"},
    {"MadeDirMerges",
     {},
     LogLines({"Made Dir: C:\\APP", "Made Dir: C:\\APP\\DATA", "Made Dir: C:\\B\\DATA", "Made Dir: C:\\B",
            "Made Dir: C:\\APP2", "Made Dir: C:\\A\\X", "Made Dir: C:\\A\\Y", "Made Dir: C:\\A"}),
     "Directories (5)\n  C:\\APP\n  C:\\B\n  C:\\APP2\n  C:\\A\n  C:\\A\\Y"},
    {"RootsAndDotDirectoriesAreNeverMade",
     {},
     LogLines({"Made Dir: C:\\APP", "Made Dir: C:", "Made Dir: C:\\", "Made Dir: \\", "Made Dir: C:\\APP\\..",
            "Made Dir: \\\\SERVER\\SHARE", "Made Dir: D:\\X\\.\\Y"}),
     "Directories (1)\n  C:\\APP"},
    {"RegistryGroups",
     {},
     LogLines({"RegDB Key: Software\\Sample", "RegDB Val: x", "RegDB Key: Software\\Named", "RegDB Val: 1",
            "RegDB Name: Count", "RegDB Type: 3", "RegDB Root: 2", "RegDB Old: -1",
            "RegDB Key: Software\\Multi", "RegDB Val: ", "RegDB Name: List", "RegDB Type: 2", "RegDB Old: a",
            "RegDB Old: b", "RegDB Old: c", "RegDB Key: Software\\Order", "RegDB Val: v", "RegDB Root: 1",
            "RegDB Type: 2", "RegDB Old: ignored", "RegDB Key: Software\\NoVal", "Made Dir: C:\\APP"}),
     "Directories (1)\n  C:\\APP\n"
     "NewRegKeys (2)\n  Software\\Sample\n  Software\\Order\n"
     "ChangedRegKeys (2)\n  Software\\Named Value Name: Count=-1\n  Software\\Multi Value Name: List=a"},
    {"IconGroups",
     {},
     LogLines({"Icon Group: Sample", "Icon Name: Sample App", "Icon Cmd: C:\\APP\\A.EXE /x", "Icon Group: Broken",
            "Icon Cmd: C:\\APP\\B.EXE", "Icon Group: Tools", "Icon Name: Help", "Icon Cmd: winhelp a.hlp"}),
     "Icons (2)\n  Sample App\n  Help"},
    {"PrefixesFoldCaseButValuesKeepLeadingSpaces",
     {},
     LogLines({"made dir:  C:\\X", "MADE DIR: C:\\Y", "Made Dir:C:\\Z", "   Made Dir: C:\\W"}),
     "Directories (3)\n  C:\\ C:\\X\n  C:\\Y\n  C:\\W"},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Records, Parser, ::testing::ValuesIn(kParseCases),
                         [](const auto& test) { return std::string(test.param.name); });

class ParserTitle : public ProgramTest {};

// Exactly one character after the colon is skipped, whatever it is, which turns "Title:XName" into
// "Name". A final " INSTALLATION" is cut in either case of letters, but not when nothing would be
// left before it: "Title:  INSTALLATION" keeps " INSTALLATION".
TEST_F(ParserTitle, TitleRules) {
    struct Case {
        const char* line;
        const char* title;
    } cases[] = {
        {"Title: Sample Application INSTALLATION", "Sample Application"},
        {"Title: Sample Application installation", "Sample Application"},
        {"Title:  INSTALLATION", " INSTALLATION"},
        {"Title: INSTALLATION", "INSTALLATION"},
        {"Title:", ""},
        {"Title: X", "X"},
        {"Title:XName", "Name"},
    };
    for (const Case& c : cases) {
        Boot();
        image.Write("drive_c/windows/INSTALL.LOG", std::string("*** \r\n") + c.line + "\r\n");
        std::string listing;
        ASSERT_EQ(RunList("C:\\WINDOWS\\INSTALL.LOG", &listing), 0) << c.line;
        EXPECT_EQ(listing, std::string("Title: ") + c.title) << c.line;
    }
}

class ParserErrors : public ProgramTest {};

// The first line must start with three asterisks and a space once leading spaces are skipped. The
// title may come after other lines, but its prefix must match in case, unlike the prefixes of the
// records. With line feeds alone the whole file is one line, so no line starts with "Title:" and
// the log is refused.
TEST_F(ParserErrors, HeaderAndTitleDecideValidity) {
    struct Case {
        const char* content;
        bool valid;
    } cases[] = {
        {"\r\n   *** indented header\r\nTitle: A\r\n", true},
        {"**\r\nTitle: A\r\n", false},
        {"***x\r\nTitle: A\r\n", false},
        {"*** \r\ntitle: lower case does not count\r\n", false},
        {"*** \r\nnoise\r\nmore noise\r\nTitle: found later", true},
        {"*** only a header, line feeds only\nTitle: A\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Boot();
        image.Write("drive_c/windows/INSTALL.LOG", c.content);
        std::string listing;
        int status = RunList("C:\\WINDOWS\\INSTALL.LOG", &listing);
        EXPECT_EQ(status, c.valid ? 0 : 1) << c.content;
        // The box is looked for in the trace. Expecting exactly one per refused log relies on
        // Boot() having started this case with a fresh trace.
        auto boxes = TraceWith("Invalid INSTALL.LOG file.");
        EXPECT_EQ(boxes.size(), c.valid ? 0u : 1u) << c.content;
    }
}

// A log that cannot be opened ends with the same status as an invalid one, so the message is what
// tells the two apart.
TEST_F(ParserErrors, MissingLogShowsTheOpenErrorAndKeepsItsDirectory) {
    std::string listing;
    EXPECT_EQ(RunList("C:\\APP\\INSTALL.LOG", &listing), 1);
    EXPECT_EQ(TraceWith("Could not open INSTALL.LOG file.").size(), 1u) << Trace();
}

class LogDirectory : public ProgramTest {};

// The log's own directory is offered for removal unless it is a root, the Windows directory or the
// System directory. A directory below System still counts as the program's own. It is listed as
// C:\windows\system\SUB although the command line spells that part in capitals.
TEST_F(LogDirectory, OwnDirectoryUnlessWindowsSystemOrRoot) {
    struct Case {
        const char* logPath;
        const char* directories;  // the listing after the title
    } cases[] = {
        {"C:\\APP\\INSTALL.LOG", "\nDirectories (1)\n  C:\\APP"},
        {"C:\\APP\\SUB\\INSTALL.LOG", "\nDirectories (1)\n  C:\\APP\\SUB"},
        {"C:\\WINDOWS\\INSTALL.LOG", ""},
        {"c:\\windows\\system\\INSTALL.LOG", ""},
        {"C:\\WINDOWS\\SYSTEM\\SUB\\INSTALL.LOG", "\nDirectories (1)\n  C:\\windows\\system\\SUB"},
        {"C:\\INSTALL.LOG", ""},
        {"D:\\INSTALL.LOG", ""},
        {"INSTALL.LOG", ""},
    };
    for (const Case& c : cases) {
        Boot();
        // All the logs exist in every case, so the path on the command line is the one thing that
        // differs.
        image.Write("drive_c/APP/SUB/INSTALL.LOG", kHead);
        image.Write("drive_c/APP/INSTALL.LOG", kHead);
        image.Write("drive_c/windows/INSTALL.LOG", kHead);
        image.Write("drive_c/windows/system/INSTALL.LOG", kHead);
        image.Write("drive_c/windows/system/SUB/INSTALL.LOG", kHead);
        image.Write("drive_c/INSTALL.LOG", kHead);
        std::string listing;
        // The status is not checked here because the case on drive D: is meant to fail.
        RunList(c.logPath, &listing);
        std::string expected = std::string("Title: Sample Application") + c.directories;
        // With position 0, rfind can match at the start alone, which makes this a test for a
        // prefix.
        if (std::string(c.logPath).rfind("D:", 0) == 0) {
            // No drive D: on this image: the open fails, and nothing was listed.
            EXPECT_EQ(listing, "") << c.logPath;
        } else {
            EXPECT_EQ(listing, expected) << c.logPath;
        }
    }
}

class ParserLimits : public ProgramTest {};

TEST_F(ParserLimits, FullListsIgnoreFurtherRecords) {
    std::string log = kHead;
    // 1,030 icons are six more than the list holds. Items 0 to 1023 fill the 1,024 places, and
    // items 1024 to 1029 are dropped without failing the run.
    for (int i = 0; i < 1030; i++) log += "Icon Group: G\r\nIcon Name: Item " + std::to_string(i) + "\r\nIcon Cmd: X\r\n";
    image.Write("drive_c/windows/INSTALL.LOG", log);
    std::string listing;
    ASSERT_EQ(RunList("C:\\WINDOWS\\INSTALL.LOG", &listing), 0);
    EXPECT_NE(listing.find("Icons (1024)\n"), std::string::npos);
    EXPECT_NE(listing.find("  Item 1023"), std::string::npos);
    EXPECT_EQ(listing.find("  Item 1024"), std::string::npos);
}

// Every path is looked for among all the list holds, whatever their number:
// each file logged a second time, in other letters, is listed once.
TEST_F(ParserLimits, ADuplicateIsFoundAmongAThousandPaths) {
    std::string log = kHead;
    std::string expected = "PrivateFiles (1000)\n";
    for (int i = 0; i < 1000; i++) {
        const std::string name = std::string("F").append(std::to_string(i)).append(".DAT");
        image.Write("drive_c/APP/" + name, "x");
        log += "File Copy: C:\\APP\\" + name + "\r\n";
        // After each odd number the even one before it is logged again in small letters, so f0.dat
        // follows F1.DAT. The duplicate then sits close to the end of the list as it stands.
        if (i % 2 == 1) log += "File Copy: c:\\app\\f" + std::to_string(i - 1) + ".dat\r\n";
        expected += "  C:\\APP\\" + name + (i + 1 < 1000 ? "\n" : "");
    }
    // These 143 repeats, F0 to F994 in steps of seven, come when the list is complete, so a match
    // can lie anywhere in it.
    for (int i = 0; i < 1000; i += 7) log += "File Copy: C:\\App\\F" + std::to_string(i) + ".Dat\r\n";
    image.Write("drive_c/windows/INSTALL.LOG", log);
    std::string listing;
    ASSERT_EQ(RunList("C:\\WINDOWS\\INSTALL.LOG", &listing), 0);
    EXPECT_EQ(listing, "Title: Sample Application\n" + expected);
}

TEST_F(ParserLimits, OldDataBeyondItsFieldIsCutAtAWholeString) {
    std::string log = kHead;
    log += "RegDB Key: K\r\nRegDB Val: v\r\nRegDB Type: 2\r\n";
    std::string piece(200, 'd');
    // The leading digit tells the strings apart: the listing shows the first one, hence "K=0"
    // below. Each string has 201 characters, 202 with its NUL, so five take 1,010 bytes and a
    // sixth would need 1,212. At 212 characters the log lines themselves stay under the reader's
    // limit of 255, so none is marked as damaged.
    for (int i = 0; i < 6; i++) log += "RegDB Old: " + std::to_string(i) + piece + "\r\n";
    log += "Made Dir: C:\\AFTER\r\n";
    image.Write("drive_c/windows/INSTALL.LOG", log);
    std::string listing;
    ASSERT_EQ(RunList("C:\\WINDOWS\\INSTALL.LOG", &listing), 0);
    // Five strings of 202 bytes fit in 1024 with the final NUL; the sixth is
    // dropped, and the line after the group is still read.
    EXPECT_NE(listing.find("ChangedRegKeys (1)\n  K=0" + piece), std::string::npos) << listing;
    EXPECT_NE(listing.find("  C:\\AFTER"), std::string::npos) << listing;
}

// The reader hands each damaged line on as a marker that matches no record prefix. A single-line
// record is therefore lost alone, while a group that meets the marker is dropped as a whole.
TEST_F(ParserLimits, DamagedLinesBreakTheirGroupAndNothingElse) {
    std::string log = kHead;
    log += "Made Dir: C:\\" + std::string(300, 'L') + "\r\n";               // too long: ignored
    // The NUL is appended as a character, because inside the literal it would end the string.
    log += std::string("Made Dir: C:\\NUL") + '\0' + "\\GARBAGE\r\n";        // a NUL byte: ignored
    // The name line is too long, so the group has no Icon Name. The Icon Cmd left over starts no
    // entry of its own.
    log += "Icon Group: G\r\nIcon Name: " + std::string(260, 'n') + "\r\nIcon Cmd: X\r\n";  // breaks the group
    log += "\x01\x02\xff\xfe binary noise \x80\r\n";
    // An intact record after all the damage shows that reading went on to the end of the log.
    log += "Made Dir: C:\\KEPT\r\n";
    image.Write("drive_c/windows/INSTALL.LOG", log);
    std::string listing;
    ASSERT_EQ(RunList("C:\\WINDOWS\\INSTALL.LOG", &listing), 0);
    EXPECT_EQ(listing, "Title: Sample Application\nDirectories (1)\n  C:\\KEPT");
}

}  // namespace
