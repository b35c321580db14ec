/*
 * Checks how a log named on the command line is recognised and rewritten. Where a machine is
 * needed, a test installs a scratch image, passes words through ConvertLogPath, which edits them
 * in place, and looks at the joined words or the error. The flag and path predicates are tested on
 * strings alone, and PrefixHoldingLog on the files on disk without a machine. Two tests change the
 * working directory, which the whole process shares, so they keep their results and go back before
 * comparing them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/logpath.h"
#include "cli/options.h"
#include "tests/support/scratch_image.h"

namespace {

TEST(LogPath, LinuxPathsInsideTheImageBecomeShortWindowsPaths) {
    testing_support::ScratchImage image;
    image.Write("drive_c/App Dir/INSTALL.LOG", "log");
    host::Machine& machine = image.Install();
    // The expected paths are built with ShortNameOf, so the cases hold whatever short form it
    // gives the directory.
    std::string shortDir = host::ShortNameOf("App Dir");

    // Only a first word that is flags to its very end lets the second word be converted. "/a/s/"
    // has four characters of flags and one left over, so the log path has already begun at that
    // last "/" and the Linux path after it stays as typed. "/s/a" stops after "/s" in the same
    // way, because "/A" is taken only before "/S". With "/A", "/S" the second word is looked at as
    // the log path, and being flags itself it is no Linux path.
    struct Case {
        std::vector<std::string> words;
        std::string converted;
    } cases[] = {
        {{"/A", image.HostPath("drive_c/App Dir/INSTALL.LOG")}, "/A C:\\" + shortDir + "\\INSTALL.LOG"},
        {{"/a/s", image.HostPath("drive_c/App Dir/../App Dir/INSTALL.LOG"), "My", "Title"},
         "/a/s C:\\" + shortDir + "\\INSTALL.LOG My Title"},
        {{"/A", "/S", "C:\\X"}, "/A /S C:\\X"},
        // Every form of the flags the program reads is left to it.
        {{"/s/a", "C:\\APP\\INSTALL.LOG"}, "/s/a C:\\APP\\INSTALL.LOG"},
        {{"/A/SC:\\APP\\INSTALL.LOG"}, "/A/SC:\\APP\\INSTALL.LOG"},
        {{"/aC:\\APP\\INSTALL.LOG", "Title"}, "/aC:\\APP\\INSTALL.LOG Title"},
        {{"/S/A/B"}, "/S/A/B"},
        {{"/a/s/", image.HostPath("drive_c/App Dir/INSTALL.LOG")}, "/a/s/ " + image.HostPath("drive_c/App Dir/INSTALL.LOG")},
        {{"/s", image.HostPath("drive_c/App Dir/INSTALL.LOG")}, "/s C:\\" + shortDir + "\\INSTALL.LOG"},
        {{"C:\\APP\\INSTALL.LOG"}, "C:\\APP\\INSTALL.LOG"},
        {{}, ""},
    };
    for (Case& c : cases) {
        std::string error;
        EXPECT_TRUE(cli::ConvertLogPath(machine, &c.words, &error)) << error;
        EXPECT_EQ(cli::JoinWords(c.words), c.converted);
    }
}

TEST(LogPath, SpacedWindowsPathsAndBareNamesInTheImageBecomeShortPaths) {
    testing_support::ScratchImage image;
    image.Write("drive_c/Program Files/Pebble/INSTALL.LOG", "log");
    host::Machine& machine = image.Install();
    const std::string shortLog = "C:\\" + host::ShortNameOf("Program Files") + "\\Pebble\\INSTALL.LOG";
    // A space left in the short path would end the log path early on the program's command line.
    // The test stops here because the expectations below build on this value.
    ASSERT_EQ(shortLog.find(' '), std::string::npos);

    // A word with a space is looked up whole. With " Pebble 2" at its end it names no existing
    // file, so it is neither shortened nor split, and the call still succeeds.
    struct Case {
        std::vector<std::string> words;
        std::string converted;
    } cases[] = {
        {{"C:\\Program Files\\Pebble\\INSTALL.LOG"}, shortLog},
        {{"/A", "c:\\program files\\pebble\\install.log", "Pebble"}, "/A " + shortLog + " Pebble"},
        // Not a file: the path and a title in one word, as before.
        {{"C:\\Program Files\\Pebble\\INSTALL.LOG Pebble 2"}, "C:\\Program Files\\Pebble\\INSTALL.LOG Pebble 2"},
        {{"C:\\APP\\INSTALL.LOG My App"}, "C:\\APP\\INSTALL.LOG My App"},
    };
    for (Case& c : cases) {
        std::string error;
        EXPECT_TRUE(cli::ConvertLogPath(machine, &c.words, &error)) << error;
        EXPECT_EQ(cli::JoinWords(c.words), c.converted);
    }

    // A bare name means the file of the working directory while that is in the image.
    std::filesystem::path before = std::filesystem::current_path();
    std::vector<std::string> bare = {"/A", "INSTALL.LOG"};
    std::string error;
    std::filesystem::current_path(image.HostPath("drive_c/Program Files/Pebble"));
    EXPECT_TRUE(cli::ConvertLogPath(machine, &bare, &error)) << error;
    std::filesystem::current_path(image.HostPath(""));  // the prefix: not on a drive
    // No INSTALL.LOG stands in the prefix itself, so the word is left as a Windows path. If one
    // did, the word would count as a Linux path outside the drives and be refused.
    std::vector<std::string> outside = {"INSTALL.LOG"};
    EXPECT_TRUE(cli::ConvertLogPath(machine, &outside, &error)) << error;
    // A relative Linux path of a file in the image, typed in the prefix; one
    // that names no file there stays a Windows path.
    std::vector<std::string> relative = {"/A", "drive_c/Program Files/Pebble/INSTALL.LOG"};
    // The space does no harm here: a word with "/" is not tried as a spaced Windows path, and only
    // a bare name is turned away for holding a space.
    EXPECT_TRUE(cli::ConvertLogPath(machine, &relative, &error)) << error;
    std::vector<std::string> noFile = {"APP/INSTALL.LOG"};
    EXPECT_TRUE(cli::ConvertLogPath(machine, &noFile, &error)) << error;
    // The checks made while away from this directory are EXPECTs, which do not leave the test, so
    // this line is reached even when one fails.
    std::filesystem::current_path(before);
    EXPECT_EQ(cli::JoinWords(bare), "/A " + shortLog);
    EXPECT_EQ(cli::JoinWords(outside), "INSTALL.LOG");
    EXPECT_EQ(cli::JoinWords(relative), "/A " + shortLog);
    EXPECT_EQ(cli::JoinWords(noFile), "APP/INSTALL.LOG");
}

TEST(LogPath, LinuxPathsOutsideTheImageAreRefused) {
    testing_support::ScratchImage image;
    host::Machine& machine = image.Install();
    // What counts is where the path lies, not whether a file is there. user.reg is below the
    // prefix but on none of its drives, and "./INSTALL.LOG" is taken from the directory the tests
    // run in, which therefore must not be inside the image.
    for (std::string word : {std::string("/etc/passwd"), image.HostPath("user.reg"), std::string("./INSTALL.LOG")}) {
        std::vector<std::string> words = {"/A", word};
        std::string error;
        EXPECT_FALSE(cli::ConvertLogPath(machine, &words, &error)) << word;
        // This part of the message tells the refusal apart from the other one, for a path that has
        // a Windows form but cannot be resolved.
        EXPECT_NE(error.find("outside the machine image"), std::string::npos);
    }
}

// The third character decides. "/a/b/INSTALL.LOG" has "/" there and counts as flags although it
// could be a Linux path, while "/srv/..." has "r" followed by "v" instead of ":" and does not.
// "/sys" fails as flags for the same reason, and with no second "/" it is no Linux path either.
// "/A1:" fails because a drive must be a letter.
TEST(LogPath, FlagsAreTheWindowsCommandLinesAndLinuxPathsAreNot) {
    const struct {
        const char* word;
        bool flags;
        bool linux;
    } cases[] = {
        {"/A", true, false},          {"/s", true, false},          {"/A/S", true, false},
        {"/s/a", true, false},        {"/A/SC:\\A.LOG", true, false}, {"/aD:", true, false},
        {"/a/b/INSTALL.LOG", true, false},
        {"/srv/wine/INSTALL.LOG", false, true}, {"/Apps/INSTALL.LOG", false, true},
        {"/sys", false, false},       {"/A1:", false, false},       {"./A", false, true},
        {"C:\\A.LOG", false, false},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(cli::IsFlagsWord(one.word), one.flags) << one.word;
        EXPECT_EQ(cli::LooksLikeLinuxPath(one.word), one.linux) << one.word;
    }
}

}  // namespace

namespace {

TEST(LogPath, ALogGivenByItsLinuxPathNamesThePrefixItLiesIn) {
    testing_support::ScratchImage image;
    image.Write("drive_c/APP/INSTALL.LOG", "log");
    // A prefix kept inside another one's drive: the nearer one holds the log.
    image.Write("drive_c/old/system.reg", "");
    // The search climbs from OLD and stops at drive_c/old, the first directory with both a drive_c
    // and a system.reg. The empty system.reg is enough, since only its presence is checked.
    image.Write("drive_c/old/drive_c/OLD/INSTALL.LOG", "log");
    const std::string log = image.HostPath("drive_c/APP/INSTALL.LOG");
    // An empty answer has several causes here: a Windows path, flags with the path in the same
    // word, a missing file, a directory instead of a file, a real file with no prefix above it,
    // and no words at all.
    struct Case {
        std::vector<std::string> words;
        std::string prefix;
    } cases[] = {
        {{log}, image.prefix()},
        {{"/A", log, "My", "Title"}, image.prefix()},
        {{"/a/s", image.HostPath("drive_c/APP/../APP/INSTALL.LOG")}, image.prefix()},
        {{image.HostPath("drive_c/old/drive_c/OLD/INSTALL.LOG")}, image.HostPath("drive_c/old")},
        {{"C:\\APP\\INSTALL.LOG"}, ""},
        {{"/A/SC:\\APP\\INSTALL.LOG"}, ""},
        {{image.HostPath("drive_c/APP/MISSING.LOG")}, ""},
        {{image.HostPath("drive_c/APP")}, ""},
        {{"/proc/self/status"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::PrefixHoldingLog(c.words), c.prefix) << cli::JoinWords(c.words);
}

}  // namespace

namespace {

// A relative Linux path reads the same with or without "./", and a bare
// name in a working directory inside an image names that image's file.
TEST(LogPath, RelativePathsReadTheSameWithOrWithoutDot) {
    testing_support::ScratchImage image;
    image.Write("drive_c/APP/INSTALL.LOG", "log");
    testing_support::ScratchImage other;
    other.Write("drive_c/INSTALL.LOG", "log");
    // The machine is the other image's, so converting a log of the first image has to fail, while
    // PrefixHoldingLog can still find its prefix.
    host::Machine& machine = other.Install();
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path above = std::filesystem::path(image.prefix()).parent_path();
    const std::string name = std::filesystem::path(image.prefix()).filename().string();

    std::filesystem::current_path(above);
    const std::string plain = name + "/drive_c/APP/INSTALL.LOG";
    // Without "./" the word is known as a Linux path only because such a file exists below the
    // working directory; with it, the spelling alone is enough.
    const std::string holdingPlain = cli::PrefixHoldingLog({"/A", plain});
    const std::string holdingDotted = cli::PrefixHoldingLog({"/A", "./" + plain});
    // Of another image, both are outside it.
    std::vector<std::string> plainWords = {"/A", plain}, dottedWords = {"/A", "./" + plain};
    std::string plainError, dottedError;
    const bool plainTaken = cli::ConvertLogPath(machine, &plainWords, &plainError);
    const bool dottedTaken = cli::ConvertLogPath(machine, &dottedWords, &dottedError);

    std::filesystem::current_path(image.HostPath("drive_c/APP"));
    const std::string holdingBare = cli::PrefixHoldingLog({"INSTALL.LOG"});
    std::filesystem::current_path(before);

    EXPECT_EQ(holdingPlain, image.prefix());
    EXPECT_EQ(holdingDotted, image.prefix());
    EXPECT_EQ(holdingBare, image.prefix());
    // A word taken for a Windows path would have been left alone with success, so the refusal
    // shows that the plain form was read as a Linux path.
    EXPECT_FALSE(plainTaken);
    EXPECT_FALSE(dottedTaken);
    EXPECT_NE(plainError.find("outside the machine image"), std::string::npos) << plainError;
    EXPECT_NE(dottedError.find("outside the machine image"), std::string::npos) << dottedError;
}

}  // namespace
