// The first commands a newcomer types: relative log paths, options that
// cannot go together, short options, the listing of files that are gone
// and the listings for scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/killed_run.h"
#include "tests/launch.h"
#include "tests/support/scratch_image.h"

namespace {

using Result = testing_support::LaunchResult;

// Runs the built launcher through a shell against throwaway copies of the example image and checks
// three things: the exit status, the text it printed and what is left in the image. Launch goes
// through LaunchQuarn, so standard output and standard error arrive as one text, standard input is
// empty and journals land in the tests' own state directory. Tests that need another working
// directory, or a signal in mid-run, use LaunchWith or RunStoppedAtRecord instead. Where one image
// serves several runs, their order matters: the runs that change nothing come before the one that
// removes files.
Result Launch(const std::string& arguments) { return testing_support::LaunchQuarn(arguments); }

// Lines of a text that hold `part`.
int LinesHolding(const std::string& text, const std::string& part) {
    // An empty `part` is found in every line, so it counts all lines, blank ones too: "a\n\nb"
    // gives 3. The tests use that to demand output of exactly one line.
    int count = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(part) != std::string::npos) count++;
        // Steps over the line feed. A text ending in one therefore has no extra empty line,
        // "a\nb\n" giving 2, and without one `start` becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return count;
}

TEST(LauncherCommands, OptionsThatCannotGoTogetherAreRefusedInOneLineNamingBoth) {
    testing_support::ScratchImage image;
    testing_support::CopyExample(image);
    // The leading space lets it be appended straight to an option. The single quotes are for the
    // shell, which would otherwise take the backslashes as escapes.
    const std::string log = " 'C:\\STARNOTE\\INSTALL.LOG'";
    // `first` and `second` are in the order the message names them, which need not be the order
    // typed: "--history --list" is reported with --list first. They are also the long names, so -n
    // has to come back as --dry-run and -y as --assume-yes.
    const struct {
        std::string arguments;
        std::string first, second;
    } cases[] = {
        {"--list --find", "--list", "--find"},
        {"--undo /tmp/a --resume /tmp/b", "--undo", "--resume"},
        {"--report /tmp/r.jsonl --list" + log, "--report", "--list"},
        {"--history --list", "--list", "--history"},
        {"-n --find", "--dry-run", "--find"},
        {"--journal /tmp/j --no-journal /A" + log, "--journal", "--no-journal"},
        {"-y --assume-no /A" + log, "--assume-yes", "--assume-no"},
        {"--assume-no --shared remove /A" + log, "--assume-no", "--shared"},
    };
    for (const auto& c : cases) {
        Result result = Launch("--prefix " + image.prefix() + " " + c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments << "\n" << result.out;
        // Holds for standard error as well, since both streams are in `out`: a usage text or a
        // second complaint after the message would fail here.
        EXPECT_EQ(LinesHolding(result.out, ""), 1) << result.out;
        EXPECT_NE(result.out.find(c.first + " cannot go with " + c.second), std::string::npos)
            << c.arguments << "\n" << result.out;
    }
    // An option that means something only beside another says which.
    Result all = Launch("--prefix " + image.prefix() + " --all /A" + log);
    // The status is 2 as for the pairs above, though here an option lacks its companion instead of
    // clashing with another.
    EXPECT_EQ(all.status, 2);
    EXPECT_NE(all.out.find("--all goes with --list"), std::string::npos) << all.out;
    Result json = Launch("--prefix " + image.prefix() + " --json /A" + log);
    EXPECT_EQ(json.status, 2);
    EXPECT_NE(json.out.find("--json goes with --list or --find"), std::string::npos) << json.out;
    // Nothing was changed by any of them.
    EXPECT_TRUE(image.Exists("drive_c/STARNOTE/INSTALL.LOG"));
}

TEST(LauncherCommands, ShortOptionsDoWhatTheirLongOnesDo) {
    testing_support::ScratchImage image;
    testing_support::CopyExample(image);
    // Shared by the three uninstall runs below, which work on one image. The two with -n have to
    // come first, because the third really removes the files.
    const std::string run = "--prefix " + image.prefix() + " --no-wait --ui none ";
    // -n changes nothing; -y answers the shared-file question, so nothing is declined.
    Result dry = Launch(run + "-n -y /A 'C:\\STARNOTE\\INSTALL.LOG'");
    EXPECT_EQ(dry.status, 0) << dry.out;
    EXPECT_NE(dry.out.find("would remove"), std::string::npos) << dry.out;
    // The same file is looked for again after the run without -n. Present here and gone there, it
    // shows that -n made the difference and not a log that leaves the file alone.
    EXPECT_TRUE(image.Exists("drive_c/windows/system/STARSANS.FOT"));
    // -v traces; -q leaves out the summary line.
    Result traced = Launch(run + "-n -v --assume-no /A 'C:\\STARNOTE\\INSTALL.LOG'");
    EXPECT_EQ(traced.status, 0) << traced.out;
    // With --assume-no the question is still traced, together with the answer given for it, so a
    // reader of the trace can see that nobody was asked.
    EXPECT_NE(traced.out.find("trace: message box \"Remove Shared File?\""), std::string::npos) << traced.out;
    EXPECT_NE(traced.out.find("-> No (decided without asking)"), std::string::npos) << traced.out;
    Result quiet = Launch(run + "-q -y --no-journal /A 'C:\\STARNOTE\\INSTALL.LOG'");
    EXPECT_EQ(quiet.status, 0) << quiet.out;
    // Compared with the empty string, so a warning on standard error would fail it just as the
    // summary line would.
    EXPECT_EQ(quiet.out, "");
    EXPECT_FALSE(image.Exists("drive_c/windows/system/STARSANS.FOT"));
    // -V is no option; the message offers --version.
    Result version = Launch("-V");
    // Status 2, the same as for options that cannot go together: the command line was refused
    // before any uninstall.
    EXPECT_EQ(version.status, 2);
    EXPECT_NE(version.out.find("(the closest is --version)"), std::string::npos) << version.out;
}

TEST(LauncherCommands, ListingSaysWhichLoggedFilesAreNotOnTheDisk) {
    testing_support::ScratchImage image;
    testing_support::CopyExample(image);
    // One file from each of two lists is deleted behind the log's back. The log still names both,
    // so the listing has to compare its entries with the disk to notice.
    std::filesystem::remove(image.HostPath("drive_c/STARNOTE/STARNOTE.HLP"));
    std::filesystem::remove(image.HostPath("drive_c/windows/system/STARCTL.DLL"));
    const std::string list = "--prefix " + image.prefix() + " --list ";
    const std::string log = " 'C:\\STARNOTE\\INSTALL.LOG'";

    Result counted = Launch(list + log);
    EXPECT_EQ(counted.status, 0) << counted.out;
    // The untouched example lists three private files. With STARNOTE.HLP gone the heading has to
    // count 2, so the number is of files present and not of log entries.
    EXPECT_NE(counted.out.find("PrivateFiles (2)\n"), std::string::npos) << counted.out;
    EXPECT_NE(counted.out.find("\n2 logged files are not on the disk (--list --all lists them)\n"), std::string::npos)
        << counted.out;
    // Without --all the missing files are counted but not named. The name has to be absent from
    // the whole output, not just from its own list.
    EXPECT_EQ(counted.out.find("STARNOTE.HLP"), std::string::npos) << counted.out;

    Result all = Launch(list + "--all" + log);
    EXPECT_EQ(all.status, 0) << all.out;
    // The heading and both paths are matched as one string, which also fixes their order and
    // leaves no room for another line between them.
    EXPECT_NE(all.out.find("NotOnDisk (2)\n  C:\\STARNOTE\\STARNOTE.HLP\n  C:\\WINDOWS\\SYSTEM\\STARCTL.DLL\n"),
              std::string::npos)
        << all.out;

    Result json = Launch(list + "--json" + log);
    EXPECT_EQ(json.status, 0) << json.out;
    // rfind with position 0 looks at the start of the text alone, so this is a prefix test. Four
    // backslashes in the source are two in the output, which is how JSON writes a single one.
    EXPECT_EQ(json.out.rfind("{\"title\": \"Starling Notes 1.2\", \"lists\": {\"PrivateFiles\": "
                             "[\"C:\\\\STARNOTE\\\\STARNOTE.EXE\", \"C:\\\\STARNOTE\\\\DATA\\\\WELCOME.SNT\"], "
                             "\"SystemFiles\": [\"C:\\\\WINDOWS\\\\SYSTEM\\\\STARSANS.FOT\"], ",
                             0),
              0u)
        << json.out;
    EXPECT_NE(json.out.find("\"not-on-disk\": [\"C:\\\\STARNOTE\\\\STARNOTE.HLP\", "
                            "\"C:\\\\WINDOWS\\\\SYSTEM\\\\STARCTL.DLL\"], \"not-on-disk-count\": 2}\n"),
              std::string::npos)
        << json.out;
    // Scripts may read the result line by line, so the whole object has to stay on a single line
    // however many lists it holds.
    EXPECT_EQ(LinesHolding(json.out, ""), 1) << json.out;

    Result found = Launch("--prefix " + image.prefix() + " --find --json");
    EXPECT_EQ(found.status, 0) << found.out;
    // Equality with the whole output also shows that the search finds this one log in the image
    // and prints nothing around it.
    EXPECT_EQ(found.out, "{\"path\": \"C:\\\\STARNOTE\\\\INSTALL.LOG\", \"title\": \"Starling Notes 1.2\"}\n");
}

TEST(LauncherCommands, RelativeLogPathsReadTheSameWithOrWithoutDot) {
    testing_support::ScratchImage image;
    testing_support::CopyExample(image);
    const std::filesystem::path prefix = image.prefix();
    // The image's directory is split into parent and name, so that the run can start in the parent
    // and give a log path that begins with the image's own name.
    const std::string above = prefix.parent_path().string(), name = prefix.filename().string();
    // No --prefix, and a home without an image: only the path can name it.
    const std::string bare = "HOME=/nonexistent WINEPREFIX= XDG_STATE_HOME=" + testing_support::StateHome() + " ";
    for (const std::string& word : {name + "/drive_c/STARNOTE/INSTALL.LOG", "./" + name + "/drive_c/STARNOTE/INSTALL.LOG"}) {
        // LaunchWith is used directly because the command starts with cd. The variables stand
        // after the &&, where the shell applies them to the launcher; in front of cd they would
        // not reach it.
        Result result = testing_support::LaunchWith("cd " + above + " && " + bare, "--list " + word);
        EXPECT_EQ(result.status, 0) << word << "\n" << result.out;
        EXPECT_EQ(result.out.rfind("Title: Starling Notes 1.2\n", 0), 0u) << word << "\n" << result.out;
    }
    // The second pair starts inside the log's own directory. The words hold no part of the image's
    // path, so the launcher has to work it out from the current directory.
    for (const std::string& word : {std::string("INSTALL.LOG"), std::string("./INSTALL.LOG")}) {
        Result result = testing_support::LaunchWith("cd " + image.HostPath("drive_c/STARNOTE") + " && " + bare,
                                                    "--list " + word);
        EXPECT_EQ(result.status, 0) << word << "\n" << result.out;
        EXPECT_EQ(result.out.rfind("Title: Starling Notes 1.2\n", 0), 0u) << word << "\n" << result.out;
    }
}

}  // namespace

namespace {

TEST(LauncherCommands, ASilentRunTakesNoPictures) {
    testing_support::ScratchImage image, pictures;
    testing_support::CopyExample(image);
    // -n keeps the image unchanged, so the silent and the shown run start from the same files and
    // differ in their flags, not in what there is to uninstall.
    const std::string run = "--prefix " + image.prefix() + " --no-wait --no-journal --ui none -n --screenshots ";
    Result silent = Launch(run + pictures.HostPath("silent") + " /A/S 'C:\\STARNOTE\\INSTALL.LOG'");
    EXPECT_EQ(silent.status, 0) << silent.out;
    // is_empty throws when the path does not exist, so the run must also have made the directory,
    // even though it put nothing into it.
    EXPECT_TRUE(std::filesystem::is_empty(pictures.HostPath("silent")));
    // The same uninstall with its progress dialog showing takes one of each step.
    Result shown = Launch(run + pictures.HostPath("shown") + " -y /A 'C:\\STARNOTE\\INSTALL.LOG'");
    EXPECT_EQ(shown.status, 0) << shown.out;
    EXPECT_TRUE(std::filesystem::exists(pictures.HostPath("shown/0002-step.png")));
}

}  // namespace

namespace {

// The summary points at what a finished uninstall left behind, never at the
// rest of one the person cancelled.
TEST(LauncherCommands, OnlyAFinishedRunMentionsItsLeftovers) {
    // `mentioned` tells whether the summary should point at leftovers; `answers` is the text of
    // the file that replies to the run's questions in place of a person.
    struct Case {
        const char* answers;
        int status;
        bool mentioned;
    };
    // The two cases share the first answer and part at step 3, where the second cancels and ends
    // with status 5. Each turn makes a fresh image and journal, since the first uninstall removes
    // files the second needs.
    for (const Case& c : {Case{"message-box: yes\n", 0, true}, Case{"message-box: yes\nstep: 3 cancel\n", 5, false}}) {
        testing_support::ScratchImage image, aside;
        testing_support::CopyExample(image);
        aside.Write("answers", c.answers);
        Result run = Launch("--prefix " + image.prefix() + " --no-wait --journal " + aside.HostPath("journal") +
                            " --answers " + aside.HostPath("answers") + " /A 'C:\\STARNOTE\\INSTALL.LOG'");
        EXPECT_EQ(run.status, c.status) << run.out;
        // Comparing the two truth values checks both directions at once: the hint has to be there
        // after the finished run and missing after the cancelled one.
        EXPECT_EQ(run.out.find(" left behind: quarn-uninstall --leftovers ") != std::string::npos, c.mentioned)
            << run.out;
    }
}

TEST(LauncherCommands, ACancelledRunSaysSoAndWhatItChanged) {
    testing_support::ScratchImage image, answers;
    testing_support::CopyExample(image);
    // This answer is for the dialog that opens when no /A is given. The other file belongs to a
    // run with /A, which gets as far as its steps before it is cancelled.
    answers.Write("at-once", "dialog: Cancel\n");
    answers.Write("later", "message-box: yes\nstep: 3 cancel\n");
    const std::string run = "--prefix " + image.prefix() + " --no-wait --no-journal --answers ";
    Result atOnce = Launch(run + answers.HostPath("at-once") + " 'C:\\STARNOTE\\INSTALL.LOG'");
    EXPECT_EQ(atOnce.status, 5) << atOnce.out;
    EXPECT_NE(atOnce.out.find("cancelled; nothing changed\n"), std::string::npos) << atOnce.out;
    // A cancel before any change has its own wording; a summary with a count of zero would be a
    // failure.
    EXPECT_EQ(atOnce.out.find("removed 0 files"), std::string::npos) << atOnce.out;
    Result later = Launch(run + answers.HostPath("later") + " /A 'C:\\STARNOTE\\INSTALL.LOG'");
    EXPECT_EQ(later.status, 5) << later.out;
    // The run is cancelled at step 3 yet reports four files, so the step number must not be read
    // as the number of files removed.
    EXPECT_NE(later.out.find("cancelled; removed 4 files"), std::string::npos) << later.out;
}

// A run stopped by a signal says, once the terminal is given back, how to
// finish it or take it back; the journal it names does either.
TEST(LauncherCommands, ARunStoppedByASignalSaysHowToGoOn) {
    testing_support::ScratchImage image, state;
    testing_support::CopyExample(image);
    // The same path goes to --journal and to RunStoppedAtRecord, which counts the records there.
    // If they differed, the awaited moment would not be seen and the run would finish first.
    const std::string journal = state.HostPath("journal");
    // The paced run takes 250 ms a step; the signal comes during its steps,
    // once the run has made its first changes.
    const std::string said = state.HostPath("said");
    Result stopped;
    // The helper puts exec before the command, and exec would take a leading VAR=value for a
    // program name, hence env. Because of exec the signal reaches the launcher and not a shell
    // around it. ASSERT ends the test if the run finished before its second change record, as the
    // checks below would then mean nothing.
    ASSERT_EQ(testing_support::RunStoppedAtRecord("env XDG_STATE_HOME=" + state.prefix() + " " + QUARN_LAUNCHER +
                                                      " --prefix " + image.prefix() + " --ui none -y --journal " +
                                                      journal + " /A 'C:\\STARNOTE\\INSTALL.LOG' </dev/null >" +
                                                      said + " 2>&1",
                                                  journal, 2, SIGTERM, &stopped.status),
              testing_support::Stopped::AtTheMoment);
    // The helper has already waited for the process, so the file holds everything it said,
    // including what it wrote after the signal came.
    stopped.out = testing_support::ReadWhole(said);
    // 143 is what the helper stores both for a process ended by SIGTERM and for one that catches
    // it and exits with 128 + 15; the test accepts either.
    EXPECT_EQ(stopped.status, 128 + 15) << stopped.out;
    EXPECT_NE(stopped.out.find("quarn-uninstall: stopped before the uninstall was done; what it changed so far is "
                               "in the journal " + journal + ".\n"),
              std::string::npos)
        << stopped.out;
    EXPECT_NE(stopped.out.find("to finish it: quarn-uninstall --resume " + journal + "\n"), std::string::npos)
        << stopped.out;
    EXPECT_NE(stopped.out.find("to take it back: quarn-uninstall --undo " + journal + "\n"), std::string::npos)
        << stopped.out;
    // No --prefix is given: the journal alone has to be enough, as it is in the command the
    // message tells the person to type.
    Result undone = Launch("--undo " + journal);
    EXPECT_EQ(undone.status, 0) << undone.out;
    EXPECT_TRUE(image.Exists("drive_c/STARNOTE/STARNOTE.EXE"));
}

}  // namespace
