/*
 * Compares the lines of ExplainLogProblem with the full expected text for paths in a scratch
 * image, one path for each kind of obstacle, and checks the line-end hint separately by its
 * beginning.
 */
#include <gtest/gtest.h>

#include "cli/logproblem.h"
#include "tests/support/scratch_image.h"

namespace {

using cli::LogProblem;

TEST(LogProblem, SaysWhereTheLogIsOnTheLinuxDiskAndWhatStandsThere) {
    testing_support::ScratchImage image;
    // Both header lines are right and only the CRs are missing, so this log gets the hint.
    image.Write("drive_c/APP/LF.LOG", "*** Installation Started\nTitle: App\n");
    // Has its CRs but no "Title:" line, so the format message must come without the hint.
    image.Write("drive_c/APP/CRLF.LOG", "*** Installation Started\r\nNo title\r\n");
    // A plain file standing where a longer path needs a directory.
    image.Write("drive_c/APP/FILE", "x");
    host::Machine& machine = image.Install();
    struct Case {
        std::string windowsPath;
        LogProblem problem;
        std::vector<std::string> lines;
    } cases[] = {
        {"C:\\APP\\INSTAL.LOG", LogProblem::CannotOpen,
         {"C:\\APP\\INSTAL.LOG is " + image.HostPath("drive_c/APP/INSTAL.LOG") + ", which does not exist"}},
        {"C:\\APP", LogProblem::CannotOpen, {"C:\\APP is " + image.HostPath("drive_c/APP") + ", which is a directory"}},
        {"C:\\PEBBLE\\INSTALL.LOG", LogProblem::CannotOpen,
         {"C:\\PEBBLE\\INSTALL.LOG is not there: its directory C:\\PEBBLE (" + image.HostPath("drive_c/PEBBLE") +
          ") does not exist"}},
        {"C:\\APP\\FILE\\INSTALL.LOG", LogProblem::CannotOpen,
         {"C:\\APP\\FILE\\INSTALL.LOG is not there: its directory C:\\APP\\FILE (" + image.HostPath("drive_c/APP/FILE") +
          ") is a file"}},
        {"Q:\\INSTALL.LOG", LogProblem::CannotOpen,
         {"Q:\\INSTALL.LOG is not on a drive of the machine image " + image.prefix() + " (or names a device)"}},
        {"C:\\APP\\CRLF.LOG", LogProblem::Invalid,
         {"C:\\APP\\CRLF.LOG is " + image.HostPath("drive_c/APP/CRLF.LOG") +
          ", which does not begin with a line \"*** ...\" followed by a \"Title:\" line"}},
        {"C:\\APP\\CRLF.LOG", LogProblem::None, {}},
    };
    // CRLF.LOG comes twice: as Invalid it gives one line, and with None it gives nothing, although
    // the file is the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowsPath);
        EXPECT_EQ(cli::ExplainLogProblem(machine, c.windowsPath, c.problem), c.lines);
    }

    std::vector<std::string> lf = cli::ExplainLogProblem(machine, "C:\\APP\\LF.LOG", LogProblem::Invalid);
    // Stops the test if a line is missing, since both are indexed below.
    ASSERT_EQ(lf.size(), 2u);
    EXPECT_NE(lf[0].find(image.HostPath("drive_c/APP/LF.LOG")), std::string::npos) << lf[0];
    // Finding the text at position 0 means the line starts with it; the rest, with the suggested
    // command, is left unchecked.
    EXPECT_EQ(lf[1].rfind("hint: the file has no CR line ends", 0), 0u) << lf[1];
}

}  // namespace
