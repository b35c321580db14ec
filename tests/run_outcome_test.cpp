// What a run tells afterwards: its exit status, the report, the summary
// line; the shared-file answer given by option; the logs an image holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/launch.h"

namespace {

using testing_support::LaunchQuarn;
using testing_support::LaunchResult;
using testing_support::ScratchImage;

// The single quotes are part of the value: on a shell command line they keep the backslashes
// literal, and the status table looks for a quote to tell whether a row already names its own log.
const char kExampleLog[] = "'C:\\STARNOTE\\INSTALL.LOG'";

// One launch and the exit status it must end with. Rows share no state, so they can be added or
// reordered freely.
struct StatusCase {
    const char* what;
    bool example;         // on the example image, else an empty scratch image
    const char* answers;  // empty: none
    // Goes after the prefix and answers options. A row on the empty image has to name its own log
    // here, since the example log is added only to example rows.
    const char* arguments;
    int status;
};

TEST(RunOutcome, EachEndingHasItsExitStatus) {
    // Statuses 0 to 5 are covered here. Status 6 needs a file made unwritable first, so it has a
    // test of its own below.
    const StatusCase cases[] = {
        {"everything undone", true, "dialog: automatic\nmessage-box: yes\n", "", 0},
        {"the log cannot be opened in a run", false, "", "--ui none /A 'C:\\NONE\\INSTALL.LOG'", 1},
        {"the log is invalid", false, "", "--ui none /A 'C:\\WINDOWS\\WIN.INI'", 1},
        {"a bad option value", true, "", "--shared sometimes", 2},
        {"nobody could choose the type", true, "", "--ui none", 3},
        {"an answer that does not fit", true, "message-box: yes\n", "", 4},
        {"the person cancelled the type dialog", true, "dialog: cancel\n", "", 5},
        {"the person cancelled a selection", true, "dialog: custom\nselect: all\ndialog: cancel\n", "", 5},
        {"the person cancelled the progress", true, "dialog: automatic\nstep: 2 cancel\n", "", 5},
    };
    for (const StatusCase& c : cases) {
        // A fresh image for each row: the first row uninstalls the example, and a later row run on
        // the same image would no longer find the log.
        ScratchImage image;
        if (c.example) testing_support::CopyExample(image);
        std::string arguments = "--prefix " + image.prefix() + " ";
        // With no script the option is left out altogether, which is what the status 3 row relies
        // on: with no user interface and no answers, nothing can choose the type.
        if (*c.answers != '\0') {
            image.Write("answers.txt", c.answers);
            arguments += "--answers " + image.HostPath("answers.txt") + " ";
        }
        arguments += c.arguments;
        // Adds the example log unless the row's arguments already hold a quoted path. For instance
        // "--shared sometimes" becomes "--shared sometimes 'C:\STARNOTE\INSTALL.LOG'".
        if (c.example && std::string(c.arguments).find('\'') == std::string::npos) arguments += std::string(" ") + kExampleLog;
        LaunchResult result = LaunchQuarn(arguments);
        EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.out;
    }
}

TEST(RunOutcome, AReportThatCannotBeWrittenStopsTheRunBeforeAnyChange) {
    ScratchImage image;
    testing_support::CopyExample(image);
    ScratchImage aside;  // reports are kept away from the image
    const auto before = image.Entries();
    // The folder "missing" is never created, so the report's file cannot be opened there. The /A/S
    // run would otherwise go ahead without asking anything.
    LaunchResult result = LaunchQuarn("--prefix " + image.prefix() + " --report " +
                                      aside.HostPath("missing/report.jsonl") + " /A/S " + kExampleLog);
    EXPECT_EQ(result.status, 2) << result.out;
    EXPECT_NE(result.out.find("cannot write the report"), std::string::npos) << result.out;
    EXPECT_EQ(image.Entries(), before) << "the run went ahead";
    EXPECT_TRUE(image.Exists("drive_c/STARNOTE/INSTALL.LOG"));
}

TEST(RunOutcome, AJournalInsideTheImageIsRefusedBeforeAnyChange) {
    // In the tree the run removes, the journal would be deleted with it;
    // a link from outside into the image is seen through.
    ScratchImage image, elsewhere;
    testing_support::CopyExample(image);
    std::filesystem::create_directory_symlink(image.HostPath("drive_c/STARNOTE"), elsewhere.HostPath("into"));
    // Taken once for all three refusals: each must leave the image as it was, so the next launch
    // starts from the same state.
    const auto before = image.Entries();
    // Three ways in: below the tree that is removed, at the image's root outside drive_c, and by a
    // path that only resolves into the image through the link.
    for (const std::string& journal : {image.HostPath("drive_c/STARNOTE/DATA/journal"), image.HostPath("journal"),
                                       elsewhere.HostPath("into/journal")}) {
        LaunchResult result = LaunchQuarn("--prefix " + image.prefix() + " --journal " + journal +
                                          " /A/S " + kExampleLog);
        EXPECT_EQ(result.status, 2) << journal << "\n" << result.out;
        EXPECT_NE(result.out.find("lies inside the machine image"), std::string::npos) << result.out;
        EXPECT_EQ(image.Entries(), before) << journal;
    }
    // The counterpart: the same options with a journal really outside the image succeed, so the
    // refusals above come from the place alone. It has to come last, because it uninstalls the
    // example.
    EXPECT_EQ(LaunchQuarn("--prefix " + image.prefix() + " --journal " + elsewhere.HostPath("journal") + " /A/S " +
                          kExampleLog)
                  .status,
              0);
}

TEST(RunOutcome, AnItemThatCannotBeUndoneIsStatus6AndReportedAsFailed) {
    ScratchImage image;
    testing_support::CopyExample(image);
    // A read-only WIN.INI cannot take its old entries back.
    std::filesystem::permissions(image.HostPath("drive_c/windows/win.ini"), std::filesystem::perms::owner_read);
    ScratchImage aside;
    const std::string report = aside.HostPath("report.jsonl");
    LaunchResult result =
        LaunchQuarn("--prefix " + image.prefix() + " --report " + report + " /A/S " + kExampleLog);
    EXPECT_EQ(result.status, 6) << result.out;
    const std::string lines = testing_support::ReadWhole(report);
    // Backslashes are doubled once by JSON and again by the C++ literal. The item spells the path
    // in capitals, while the reason uses the lower-case names found on disk.
    EXPECT_NE(lines.find("{\"phase\": \"ini-edit\", \"item\": \"C:\\\\WINDOWS\\\\WIN.INI: [Starling] Installed=0\", "
                         "\"result\": \"failed\", \"reason\": \"access denied: C:\\\\windows\\\\win.ini\""),
              std::string::npos)
        << lines;
    // The rest of the pass went on.
    EXPECT_FALSE(image.Exists("drive_c/STARNOTE"));
    // The 2 stands for the two INI entries that a full run restores. The escaped bytes are a UTF-8
    // em dash, and the space after them is needed to end the last hex escape.
    EXPECT_NE(result.out.find("; 2 failed \xE2\x80\x94 report: "), std::string::npos) << result.out;
}

TEST(RunOutcome, TheReportFollowsThePassAndTheSummarySaysItInOneLine) {
    ScratchImage image;
    testing_support::CopyExample(image);
    // One more file in the directory keeps it.
    image.Write("drive_c/STARNOTE/DATA/MINE.TXT", "mine");
    ScratchImage aside;
    const std::string report = aside.HostPath("report.jsonl");
    LaunchResult result =
        LaunchQuarn("--prefix " + image.prefix() + " --report " + report + " /A/S " + kExampleLog);
    // Stops here on failure, because the counts and report lines below only make sense for a
    // completed run.
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("removed 8 files, 1 directory, 4 registry values, 3 registry keys; restored 2 INI "
                              "entries, 2 registry values; kept 1 (shared), 1 directory not empty \xE2\x80\x94 report: " +
                              report + " \xE2\x80\x94 journal: "),
              std::string::npos)
        << result.out;

    std::vector<std::string> phases;
    std::istringstream lines(testing_support::ReadWhole(report));
    std::string line;
    std::string all;
    while (std::getline(lines, line)) {
        all += line + "\n";
        const size_t start = line.find("\"phase\": \"");
        // The searched text is 10 characters long, so the value begins at start + 10 and runs to
        // the next quote. In a line beginning {"phase": "log" start is 1, the closing quote is at
        // 14, and 14 - 1 - 10 gives 3 characters. Lines without a phase, such as the change
        // records and the totals, add nothing here but stay in the text searched below.
        if (start != std::string::npos) phases.push_back(line.substr(start + 10, line.find('"', start + 10) - start - 10));
    }
    // Compared whole, so both the order and the number of items count. The 17 entries agree with
    // the totals checked below: 15 done and 2 kept.
    const std::vector<std::string> expected = {"log",         "private-file", "private-file",    "private-file",
                                               "system-file", "system-file",  "directory",       "ini-file",
                                               "ini-edit",    "ini-edit",     "new-reg-key",     "new-reg-key",
                                               "new-reg-key", "changed-reg-key", "changed-reg-key", "icon",
                                               "icon"};
    EXPECT_EQ(phases, expected) << all;
    // Fragments looked for anywhere in the report, whatever their order. The win.ini sizes can be
    // checked by hand: emptying the font entry takes away the 12 characters of STARSANS.FOT, and
    // 129 - 12 = 117.
    for (const char* part :
         {"\"item\": \"C:\\\\WINDOWS\\\\SYSTEM\\\\STARCTL.DLL\", \"result\": \"kept\", \"reason\": \"shared count 2 -> 1\"",
          "\"item\": \"C:\\\\STARNOTE\", \"result\": \"kept\", \"reason\": \"directory not empty: 1 file\"",
          "{\"change\": \"set-value\", \"path\": \"HKEY_CURRENT_USER\\\\Software\\\\Starling\\\\Shared\", \"value\": "
          "\"Theme\", \"old\": {\"type\": \"sz\", \"data\": \"Modern\"}, \"new\": {\"type\": \"sz\", \"data\": \"Classic\"}}",
          "{\"change\": \"write-file\", \"path\": \"C:\\\\windows\\\\win.ini\", \"old\": {\"bytes\": 129}, \"new\": "
          "{\"bytes\": 117}, \"old-lines\": [\"[Fonts] Starling Sans (TrueType)=STARSANS.FOT\"], \"new-lines\": [\"[Fonts] "
          "Starling Sans (TrueType)=\"]}",
          "{\"totals\": {\"done\": 15, \"would\": 0, \"kept\": 2, \"failed\": 0, \"skipped\": 0, \"files\": 8"})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
}

TEST(RunOutcome, TheSharedFileAnswerCanBeGivenByOption) {
    {
        // A silent run keeps the shared file when told to.
        ScratchImage image;
        testing_support::CopyExample(image);
        ScratchImage aside;
        LaunchResult result = LaunchQuarn("--prefix " + image.prefix() + " --report " + aside.HostPath("r.jsonl") +
                                          " --shared keep /A/S " + kExampleLog);
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_TRUE(image.Exists("drive_c/windows/system/STARSANS.FOT"));
        EXPECT_FALSE(image.Exists("drive_c/STARNOTE/STARNOTE.EXE"));
        // One more than in the plain silent run above: STARCTL.DLL stays because its count only
        // falls from 2 to 1, and the option now keeps the font as well.
        EXPECT_NE(result.out.find("kept 2 (shared)"), std::string::npos) << result.out;
        EXPECT_NE(aside.Read("r.jsonl").find("\"answered-by\": \"option\""), std::string::npos);
    }
    {
        // With a screen, the question is not asked: no answer is needed for it.
        ScratchImage image;
        testing_support::CopyExample(image);
        // Answers the type dialog only. The full run in the status table also needed a message-box
        // line, which --shared remove makes unnecessary.
        image.Write("answers.txt", "dialog: automatic\n");
        ScratchImage aside;
        LaunchResult result = LaunchQuarn("--prefix " + image.prefix() + " --report " + aside.HostPath("r.jsonl") +
                                          " --shared remove --answers " + image.HostPath("answers.txt") +
                                          " --trace " + kExampleLog);
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_FALSE(image.Exists("drive_c/windows/system/STARSANS.FOT"));
        EXPECT_NE(result.out.find("-> Yes (decided without asking)"), std::string::npos) << result.out;
        // The option answered it, not the script that stood at the screen.
        EXPECT_NE(aside.Read("r.jsonl").find("\"answered-by\": \"option\""), std::string::npos);
    }
}

TEST(RunOutcome, FindListsTheValidLogsOfEveryDriveByPath) {
    ScratchImage image;
    // The listing shows this title without its last word, "Installation"; the other titles come
    // out unchanged.
    image.Write("drive_c/Program Files/Starling Notes/install.log", "*** x\r\nTitle: Starling Notes Installation\r\n");
    image.Write("drive_c/APP/INSTALL.LOG", "*** x\r\nTitle: Demo\r\n");
    // Mixed case, and below a folder that has a log of its own: neither may keep it from being
    // found.
    image.Write("drive_c/APP/OLD/Install.Log", "*** x\r\nTitle: Older Demo\r\n");
    // The right name without the opening "***" line, while the next file has valid content under
    // the wrong name. Both must stay out of the list.
    image.Write("drive_c/BROKEN/INSTALL.LOG", "not a log\r\n");
    image.Write("drive_c/APP/INSTALL.TXT", "*** x\r\nTitle: Not a log's name\r\n");
    // A second way to the same two logs. No C:\LINKED path is expected, so the search must not go
    // through the link.
    std::filesystem::create_symlink(image.HostPath("drive_c/APP"), image.HostPath("drive_c/LINKED"));
    LaunchResult result = LaunchQuarn("--prefix " + image.prefix() + " --find");
    EXPECT_EQ(result.status, 0) << result.out;
    // Exact equality also proves what is left out. Lines are ordered by path, not by when the
    // files were written, names keep their case on disk, and a tab separates path from title.
    EXPECT_EQ(result.out,
              "C:\\APP\\INSTALL.LOG\tDemo\n"
              "C:\\APP\\OLD\\Install.Log\tOlder Demo\n"
              "C:\\Program Files\\Starling Notes\\install.log\tStarling Notes\n");
}

}  // namespace
