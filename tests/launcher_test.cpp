// The launcher as a user runs it: options, exit statuses, the listing of
// the bundled example image.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/machine/registry.h"
#include "tests/launch.h"
#include "tests/support/scratch_image.h"

namespace {

using Result = testing_support::LaunchResult;

// Covers the launcher's exit statuses, its messages and its listing, each test starting the real
// program through a shell and reading both output streams as one text. Launch sets no variables of
// its own, so the program inherits the test process's environment, which the last test relies on.
// Its `input` is sent through printf, and when it is empty standard input is /dev/null. Listings
// can use the bundled example where it lies, while tests that write or uninstall make a scratch
// image first. Across the tests, status 1 goes with a log that cannot be used and 2 with a refused
// command line or image.
Result Launch(const std::string& arguments, const std::string& input = "") {
    return testing_support::LaunchWith("", arguments, input);
}

// This is the example in the source tree itself and not a copy. Use it with --list; a test that
// uninstalls has to take CopyExample into a scratch image.
std::string Example() { return testing_support::SourceDir() + "/examples/machine"; }

TEST(Launcher, MissingOrEmptyPrefixIsAClearError) {
    testing_support::ScratchImage image;
    // The directory does not exist, and the message has to name it. The log path plays no part,
    // since the run is refused over the prefix.
    Result missing = Launch("--prefix " + image.prefix() + "/nothing --list C:\\A.LOG");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("nothing"), std::string::npos) << missing.out;
    // An image's dosdevices directory serves as a prefix without a drive_c of its own, and the
    // message has to say that this is what it looked for.
    Result noDrive = Launch("--prefix " + image.HostPath("dosdevices") + " --list C:\\A.LOG");
    EXPECT_EQ(noDrive.status, 2);
    EXPECT_NE(noDrive.out.find("drive_c"), std::string::npos) << noDrive.out;
    EXPECT_EQ(Launch("--bogus").status, 2);
}

TEST(Launcher, ListsTheExampleLog) {
    Result result = Launch("--prefix " + Example() + " --list 'C:\\STARNOTE\\INSTALL.LOG'");
    // ASSERT, because a failed run would otherwise report every missing line below as well.
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out.rfind("Title: Starling Notes 1.2\n", 0), 0u) << result.out;
    // Each piece is searched for on its own, so their order in the listing is not checked. A piece
    // of two lines ties an entry to the heading directly above it, such as C:\STARNOTE to
    // Directories.
    for (const char* line : {"PrivateFiles (3)\n", "  C:\\STARNOTE\\DATA\\WELCOME.SNT\n", "SystemFiles (2)\n",
                             "Directories (1)\n  C:\\STARNOTE\n", "IniFiles (1)\n  C:\\WINDOWS\\STARNOTE.INI\n",
                             "  C:\\WINDOWS\\WIN.INI: [Starling] Installed=0\n", "NewRegKeys (3)\n",
                             "  Software\\Starling\\Notes\\1.2 Value Name: Path\n",
                             "  Software\\Starling\\Shared Value Name: Theme=Classic\n", "Icons (2)\n"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
}

TEST(Launcher, ListFailsWithTheLogMessage) {
    testing_support::ScratchImage image;
    Result result = Launch("--prefix " + image.prefix() + " --list 'C:\\NONE\\INSTALL.LOG'");
    // Status 1 and not 2: the command line and the image were accepted, and it was the log that
    // could not be opened.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("Quarn Uninstall: Could not open INSTALL.LOG file."), std::string::npos)
        << result.out;
}

TEST(Launcher, LogErrorsSayWhatWasTried) {
    testing_support::ScratchImage image;
    // Plain line feeds are deliberate here, as the second run needs a log without any CR. The
    // first run asks for INSTAL.LOG, one L short, which is not there.
    image.Write("drive_c/APP/INSTALL.LOG", "*** Installation Started\nTitle: App\n");
    Result missing = Launch("--prefix " + image.prefix() + " --list 'C:\\APP\\INSTAL.LOG'");
    EXPECT_EQ(missing.status, 1);
    // The message gives the Windows path and the Linux path it was turned into, so a person can
    // see where the launcher really looked.
    EXPECT_NE(missing.out.find("quarn-uninstall: C:\\APP\\INSTAL.LOG is " + image.HostPath("drive_c/APP/INSTAL.LOG") +
                               ", which does not exist\n"),
              std::string::npos)
        << missing.out;
    Result lineFeeds = Launch("--prefix " + image.prefix() + " --list 'C:\\APP\\INSTALL.LOG'");
    EXPECT_EQ(lineFeeds.status, 1);
    // The program's own message comes first in the checks and the launcher's hint second; both
    // have to be in the same output.
    EXPECT_NE(lineFeeds.out.find("Quarn Uninstall: Invalid INSTALL.LOG file."), std::string::npos) << lineFeeds.out;
    EXPECT_NE(lineFeeds.out.find("quarn-uninstall: hint: the file has no CR line ends"), std::string::npos)
        << lineFeeds.out;
    // A link to a file off the drives, and any link on the way to the
    // log, is never followed: say so rather than call it unreadable.
    testing_support::ScratchImage elsewhere;
    // This log has proper CR LF line ends, so the refusal below can come from the link alone and
    // not from the log's content.
    elsewhere.Write("INSTALL.LOG", "*** Installation Started\r\nTitle: App\r\n");
    std::filesystem::create_symlink(elsewhere.HostPath("INSTALL.LOG"), image.HostPath("drive_c/LINK.LOG"));
    // The target is relative to the link's directory, so LINKED leads to drive_c/APP inside the
    // image. It is refused all the same: staying on the drive does not make a linked directory
    // acceptable.
    std::filesystem::create_directory_symlink("APP", image.HostPath("drive_c/LINKED"));
    Result toLog = Launch("--prefix " + image.prefix() + " --list 'C:\\LINK.LOG'");
    EXPECT_EQ(toLog.status, 1);
    EXPECT_NE(toLog.out.find(", a link that leads to no file on the image's drives"), std::string::npos) << toLog.out;
    Result onTheWay = Launch("--prefix " + image.prefix() + " --list 'C:\\LINKED\\INSTALL.LOG'");
    EXPECT_EQ(onTheWay.status, 1);
    // The message names the directory that is the link, not the log below it, again with both its
    // Windows and its Linux path.
    EXPECT_NE(onTheWay.out.find("its directory C:\\LINKED (" + image.HostPath("drive_c/LINKED") +
                                ") is a link, which is never followed"),
              std::string::npos)
        << onTheWay.out;
}

TEST(Launcher, ALogPathWithSpacesIsHandedOverShort) {
    testing_support::ScratchImage image;
    image.Write("drive_c/Program Files/Pebble/INSTALL.LOG", "*** Installation Started\r\nTitle: Pebble 1.0\r\n");
    // The single quotes keep the path one word for the shell. The test sees just the outcome: the
    // log is found and its title read in spite of the space.
    Result result = Launch("--prefix " + image.prefix() + " --list 'C:\\Program Files\\Pebble\\INSTALL.LOG'");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out.rfind("Title: Pebble 1.0\n", 0), 0u) << result.out;
}

TEST(Launcher, AnOptionAfterTheLogPathIsTakenAsTitleWithAWarning) {
    testing_support::ScratchImage image;
    // The log does not exist, so 1 is the status of the failed listing. Had --ui after the path
    // been refused as an option, the status would have been 2.
    Result result = Launch("--prefix " + image.prefix() + " --list 'C:\\NONE.LOG' --ui none");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("quarn-uninstall: --ui is taken as part of the Windows command line"), std::string::npos)
        << result.out;
    Result unknown = Launch("--prefx /p");
    EXPECT_EQ(unknown.status, 2);
    // The whole output is compared, so the suggestion has to be the single line printed.
    EXPECT_EQ(unknown.out, "quarn-uninstall: unknown option --prefx (the closest is --prefix); see --help\n");
}

TEST(Launcher, NobodyDeclinesTheFileDialogAndSaysSo) {
    testing_support::ScratchImage image;
    // Without a log path the run has to ask for a file, and with --ui none there is nobody to
    // choose one. That gives status 3, apart from the 5 of a person who presses Cancel.
    Result result = Launch("--prefix " + image.prefix() + " --ui none");
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.out.find("cancelled"), std::string::npos) << result.out;
}

TEST(Launcher, AnswersThatDoNotFitAreAnError) {
    testing_support::ScratchImage image;
    // No log path is given here either, so the first question is the file dialog, and an answer
    // meant for a message box does not fit it. The error has to name the file and the line.
    image.Write("answers.txt", "message-box: yes\n");
    Result result = Launch("--prefix " + image.prefix() + " --answers " + image.HostPath("answers.txt"));
    EXPECT_EQ(result.status, 4);
    EXPECT_NE(result.out.find("answers.txt line 1"), std::string::npos) << result.out;
}

TEST(Launcher, PlainAsksOnTheTerminalLineByLine) {
    testing_support::ScratchImage image;
    image.Write("drive_c/APP/INSTALL.LOG", "*** \r\nTitle: Demo\r\n");
    // The doubled backslashes leave \n for printf to turn into line ends, so three lines arrive:
    // the directory, the file and the choice 3. A pipeline's status is that of its last command,
    // so it is the launcher's that is checked, not printf's.
    Result result = Launch("--prefix " + image.prefix() + " --ui plain --trace", "APP\\nINSTALL.LOG\\n3\\n");
    EXPECT_EQ(result.status, 5) << result.out;  // the person pressed Cancel
    EXPECT_NE(result.out.find("[APP]"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("-> C:\\APP\\INSTALL.LOG"), std::string::npos) << result.out;
    // The typed 3 is traced as [Cancel] (2): the number a person types and the number the dialog
    // returns are not the same.
    EXPECT_NE(result.out.find("dialog \"Select Type of Uninstall\" -> [Cancel] (2)"), std::string::npos) << result.out;
    EXPECT_TRUE(image.Exists("drive_c/APP/INSTALL.LOG"));
}

// The flags in each form the program reads reach it; none is taken for a
// Linux path outside the image (exit status 2).
TEST(Launcher, EveryFormOfTheFlagsReachesTheProgram) {
    // The words after -- are left to the program. The first case runs flags and path together in a
    // single word, and the second has a lower-case flag.
    const struct {
        const char* words;
        int status;
    } cases[] = {
        {"-- '/A/SC:\\STARNOTE\\INSTALL.LOG'", 0},
        {"-- /a 'C:\\STARNOTE\\INSTALL.LOG'", 0},
        {"-- /s/a 'C:\\STARNOTE\\INSTALL.LOG'", 1},  // the program's log path is "/a"
    };
    for (const auto& one : cases) {
        Result result = Launch("--prefix " + Example() + " --list " + one.words);
        // For the last case 1 is the wanted result: the words got through and the program failed
        // on its log path. A 2 would mean the launcher had refused them itself.
        EXPECT_EQ(result.status, one.status) << one.words << "\n" << result.out;
        if (one.status == 0) {
            EXPECT_EQ(result.out.rfind("Title: Starling Notes 1.2\n", 0), 0u) << result.out;
        }
    }
}

TEST(Launcher, LinuxLogPathOutsideTheImageIsRefused) {
    testing_support::ScratchImage image;
    Result result = Launch("--prefix " + image.prefix() + " --list /etc/hostname");
    // Compare the Windows path that leads nowhere, which gives 1: here the path itself is refused,
    // as it cannot be turned into one on the image's drives.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.out.find("outside the machine image"), std::string::npos) << result.out;
}

}  // namespace

namespace {

// A run killed at any moment leaves every file whole: each hive and INI file
// is either as it was or as the run rewrote it, never torn.
TEST(Launcher, AKilledRunLeavesTheImageWhole) {
    // Three delays catch the run at different stages, each on a fresh copy. A run that is already
    // over by then passes too, as a finished rewrite is also a whole one.
    for (int killAfterMs : {400, 1300, 2400}) {
        testing_support::ScratchImage image;
        testing_support::CopyExample(image);
        // Dividing by 1000.0 keeps the fraction, so 400 becomes "0.400000" and not 0. The final
        // wait holds the shell until the killed process is gone, so nothing is still writing when
        // the files are read.
        std::string command = std::string(QUARN_LAUNCHER) + " --prefix " + image.prefix() +
                              " --ui none /S 'C:\\STARNOTE\\INSTALL.LOG' >/dev/null 2>&1 & pid=$!; sleep " +
                              std::to_string(killAfterMs / 1000.0) + "; kill -9 $pid; wait $pid";
        std::system(command.c_str());

        host::Machine& machine = image.Install();
        host::Registry& registry = machine.registry();
        for (host::RegistryRoot root : {host::RegistryRoot::LocalMachine, host::RegistryRoot::CurrentUser}) {
            host::RegistryKey key;
            // Opening Software under both roots needs each hive to be readable after the kill.
            // Which entries the run had already removed is left open.
            EXPECT_EQ(registry.OpenKey(host::Registry::Root(root), "Software", &key), host::kRegOk)
                << "after " << killAfterMs << " ms";
        }
        std::string winIni = image.Read("drive_c/windows/win.ini");
        // The text stops at "Installed=" because the value depends on whether the run got to
        // rewrite it. The Arial line belongs to another section and shows that the rest of the
        // file survived.
        EXPECT_NE(winIni.find("[Starling]\r\nInstalled="), std::string::npos) << winIni;
        EXPECT_NE(winIni.find("Arial (TrueType)=ARIAL.FOT"), std::string::npos) << winIni;
    }
}

}  // namespace

namespace {

// A second run into the same pictures' directory numbers on from the first;
// --trace=FILE writes the trace there instead of standard error.
TEST(Launcher, PicturesNumberOnAndTheTraceGoesToItsFile) {
    testing_support::ScratchImage image;
    image.Write("drive_c/APP/A.EXE", "a");
    image.Write("drive_c/APP/INSTALL.LOG", "*** \r\nTitle: Demo\r\nFile Copy: C:\\APP\\A.EXE\r\n");
    // The text is no picture, so the name alone has to be enough for the numbering, and the
    // content shows later whether the file was overwritten.
    image.Write("pictures/0007-step.png", "an earlier run's");
    Result result = Launch("--prefix " + image.prefix() + " --ui none --screenshots " + image.HostPath("pictures") +
                           " --trace=" + image.HostPath("trace.txt") + " /A 'C:\\APP\\INSTALL.LOG'");
    EXPECT_EQ(result.status, 0) << result.out;
    // `out` holds standard error too, so this shows that the trace has moved to the file and is
    // not written twice.
    EXPECT_EQ(result.out.find("trace:"), std::string::npos) << result.out;
    EXPECT_NE(image.Read("trace.txt").find("trace: progress step 1 at"), std::string::npos) << image.Read("trace.txt");
    EXPECT_EQ(image.Read("pictures/0007-step.png"), "an earlier run's");
    // The first new picture follows the highest number present, 7 + 1 = 8. The free numbers below
    // 7 are not filled, which the check for 0001 confirms.
    EXPECT_TRUE(image.Exists("pictures/0008-dialog.png"));
    EXPECT_FALSE(image.Exists("pictures/0001-dialog.png"));
}

}  // namespace

namespace {

// A desktop opens a log by its Linux path: without --prefix, the image that
// holds it is the one used, whatever WINEPREFIX says.
TEST(Launcher, ALogGivenByItsLinuxPathBringsItsOwnImage) {
    testing_support::ScratchImage image;
    image.Write("drive_c/APP/INSTALL.LOG", "*** \r\nTitle: Demo\r\n");
    const char* before = std::getenv("WINEPREFIX");
    // Copied before setenv, which may make the pointer from getenv invalid. After that `before` is
    // used just to tell an unset variable from an empty one.
    std::string saved = before != nullptr ? before : "";
    // Points at a directory that does not exist. If the launcher went by the variable, it would
    // end with status 2, as in the test of the missing prefix.
    setenv("WINEPREFIX", (image.prefix() + "/elsewhere").c_str(), 1);
    Result result = Launch("--list " + image.HostPath("drive_c/APP/INSTALL.LOG"));
    // Put back before the checks, since the environment belongs to the whole test process and
    // later launches inherit it. A variable that was unset is removed again and not left empty.
    if (before != nullptr) setenv("WINEPREFIX", saved.c_str(), 1);
    else unsetenv("WINEPREFIX");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("Title: Demo"), std::string::npos) << result.out;
}

}  // namespace
