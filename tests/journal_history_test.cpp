// Keeping the journals tidy: --history lists them for one image or for all,
// with their size and which run resumed which; --undo last and --resume last
// take the image's newest; --forget and --forget-older-than remove them, asking
// first unless the run was undone or -y answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/killed_run.h"
#include "tests/launch.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LaunchResult;
using testing_support::LaunchWith;
using testing_support::ScratchImage;

// Runs the launcher through env command lines against scratch images and judges it by its exit
// status, its printed lines and the files left behind. Each test builds its own journal root
// beside two example images, starts an uninstall on one or both so that there are journals, and
// then gives the command under test. The tab-separated lines of --history are split into fields,
// and the last one, the journal's directory, is fed back into later commands. Where both images
// are used, a runs before b, because the tests expect the listing in the order of the runs.
const char kExample[] = " --ui none --no-wait /A/S 'C:\\STARNOTE\\INSTALL.LOG'";

// Two example images and a journal root of their own; neither is named by
// $WINEPREFIX.
struct Journals {
    ScratchImage a, b, state;
    // Only a and b receive the sample program; state holds the journals and helper files such as
    // answers.txt.
    Journals() {
        testing_support::CopyExample(a);
        testing_support::CopyExample(b);
    }
    std::string Root() const { return state.prefix() + "/quarn-uninstall"; }
    LaunchResult Launch(const std::string& arguments, const std::string& input = "",
                        const std::string& variables = "") const {
        // env drops the caller's WINEPREFIX first and applies the assignments afterwards, so a
        // WINEPREFIX passed in variables still takes effect. XDG_STATE_HOME points into the state
        // image, which puts the journals below Root().
        return LaunchWith("env -u WINEPREFIX XDG_STATE_HOME=" + state.prefix() + " " + variables, arguments, input);
    }
    std::vector<std::string> Kept() const {
        std::vector<std::string> kept;
        std::error_code ignored;
        // With an error code supplied, a root that does not exist yet gives an empty list instead
        // of an exception.
        for (const auto& entry : fs::directory_iterator(Root(), ignored)) kept.push_back(entry.path().string());
        // Directory iteration has no specified order, so sorting makes the result repeatable.
        std::sort(kept.begin(), kept.end());
        return kept;
    }
    // The journals of one image's runs, by their image.
    std::vector<std::string> KeptOf(const ScratchImage& image) const {
        std::vector<std::string> kept;
        // The text after the last tab is the journal's directory. The exit status is not looked at
        // here, so a listing that prints nothing counts as no journals.
        for (const std::string& line : Lines(Launch("--history --prefix " + image.prefix()).out))
            kept.push_back(line.substr(line.rfind('\t') + 1));
        return kept;
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
};

// Splits at tabs. An empty field between two tabs is kept, but a tab at the very end adds no
// field, so a line counted as 8 fields has a last field that is not empty.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

// A size as --history writes it: digits and points, a space, then B, KiB or MiB.
bool IsSizeText(const std::string& text) {
    // For "1.5 KiB" the space is at index 3, the characters before it pass the loop, and the unit
    // is all that follows. Text without a space, or starting with one, is refused.
    const size_t space = text.find(' ');
    if (space == 0 || space == std::string::npos) return false;
    for (size_t i = 0; i < space; i++)
        if (!(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) return false;
    const std::string unit = text.substr(space + 1);
    return unit == "B" || unit == "KiB" || unit == "MiB";
}

TEST(History, ListsEveryImagesJournalsWithTheirSizeUnlessOneIsNamed) {
    Journals j;
    ASSERT_EQ(j.Launch("--prefix " + j.a.prefix() + kExample).status, 0);
    ASSERT_EQ(j.Launch("--prefix " + j.b.prefix() + kExample).status, 0);
    struct Case {
        const char* what;
        std::string arguments, variables;
        std::vector<std::string> images;
    };
    // The expected images stand in the order of their runs, since line i of the listing is
    // compared with entry i.
    const Case cases[] = {
        {"no image named: all", "--history", "", {j.a.prefix(), j.b.prefix()}},
        {"--prefix names one", "--history --prefix " + j.a.prefix(), "", {j.a.prefix()}},
        {"$WINEPREFIX names one", "--history", "WINEPREFIX=" + j.b.prefix() + " ", {j.b.prefix()}},
    };
    for (const Case& c : cases) {
        const LaunchResult history = j.Launch(c.arguments, "", c.variables);
        EXPECT_EQ(history.status, 0) << c.what << "\n" << history.out;
        const std::vector<std::string> lines = Journals::Lines(history.out);
        // This must stop the test on a mismatch, as the loop below indexes images by the line
        // number.
        ASSERT_EQ(lines.size(), c.images.size()) << c.what << "\n" << history.out;
        for (size_t i = 0; i < lines.size(); i++) {
            const std::vector<std::string> f = Fields(lines[i]);
            ASSERT_EQ(f.size(), 8u) << lines[i];
            // Both paths are resolved first, so a symbolic link in the temporary directory's path
            // makes no difference.
            EXPECT_EQ(fs::canonical(f[1]), fs::canonical(c.images[i])) << c.what;
            EXPECT_EQ(f[2], "C:\\STARNOTE\\INSTALL.LOG");
            EXPECT_EQ(f[3], "Starling Notes 1.2");
            EXPECT_EQ(f[4], "done");
            EXPECT_EQ(f[5], "not undone");
            EXPECT_TRUE(IsSizeText(f[6])) << f[6];
            EXPECT_TRUE(fs::is_directory(f[7])) << f[7];
        }
    }
}

// A run the person cancelled finished, but is no done one: the history
// says so, as the run's summary did.
TEST(History, TellsACancelledRunFromADoneOne) {
    Journals j;
    ASSERT_EQ(j.Launch("--prefix " + j.a.prefix() + kExample).status, 0);
    // The scripted answer cancels at step 3, and the launcher then ends with status 5 rather than
    // 0.
    j.state.Write("answers.txt", "step: 3 cancel\n");
    const LaunchResult cancelled = j.Launch("--prefix " + j.b.prefix() + " --ui none --no-wait --answers " +
                                            j.state.HostPath("answers.txt") + " /A 'C:\\STARNOTE\\INSTALL.LOG'");
    ASSERT_EQ(cancelled.status, 5) << cancelled.out;
    const std::vector<std::string> lines = Journals::Lines(j.Launch("--history").out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Fields(lines[0])[4], "done");
    EXPECT_EQ(Fields(lines[1])[4], "cancelled");
    // Answering no still prints the question, whose text must carry the same state as the listing.
    const LaunchResult forget = j.Launch("--forget " + Fields(lines[1])[7], "n\n");
    EXPECT_NE(forget.out.find(", cancelled, not undone, "), std::string::npos) << forget.out;
}

TEST(History, SaysWhichRunResumedAnInterruptedOne) {
    Journals j;
    // Killed in its paced progress, then finished with --resume last.
    const std::string run = "env -u WINEPREFIX XDG_STATE_HOME=" + j.state.prefix() + " " + QUARN_LAUNCHER +
                            " --prefix " + j.a.prefix() + " --ui none /A/S 'C:\\STARNOTE\\INSTALL.LOG' >/dev/null 2>&1";
    // The condition asks for at least 7 change records, not exactly 7, because the count can move
    // on between two looks.
    ASSERT_EQ(testing_support::RunStoppedWhen(
                  run, [&] { return testing_support::ChangeRecords(testing_support::OnlyJournalBelow(j.Root())) >= 7; }),
              testing_support::Stopped::AtTheMoment);
    ASSERT_EQ(j.Kept().size(), 1u);
    // Taken before the resume, which adds a second journal to the root.
    const std::string interrupted = j.Kept()[0];
    const LaunchResult resumed = j.Launch("--prefix " + j.a.prefix() + " --resume last --ui none --no-wait");
    ASSERT_EQ(resumed.status, 0) << resumed.out;
    const std::vector<std::string> lines = Journals::Lines(j.Launch("--history").out);
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> first = Fields(lines[0]), second = Fields(lines[1]);
    EXPECT_EQ(first[7], interrupted);
    // The two lines name each other: the interrupted run gives its successor's directory, and the
    // successor gives the directory it finished.
    EXPECT_EQ(first[4], "interrupted, resumed by " + second[7]);
    EXPECT_EQ(second[4], "done, finishing " + interrupted);
    EXPECT_EQ(second[2], "C:\\STARNOTE\\INSTALL.LOG");
    EXPECT_EQ(second[3], "Starling Notes 1.2");
}

TEST(UndoLast, TakesBackTheNewestRunOfTheNamedImageOnly) {
    Journals j;
    ASSERT_EQ(j.Launch("--prefix " + j.a.prefix() + kExample).status, 0);
    // b's run is the newest of all, so an undo that ignored --prefix would restore b instead of a.
    ASSERT_EQ(j.Launch("--prefix " + j.b.prefix() + kExample).status, 0);
    const LaunchResult undone = j.Launch("--prefix " + j.a.prefix() + " --undo last");
    EXPECT_EQ(undone.status, 0) << undone.out;
    EXPECT_TRUE(j.a.Exists("drive_c/STARNOTE/STARNOTE.EXE"));
    EXPECT_FALSE(j.b.Exists("drive_c/STARNOTE/STARNOTE.EXE"));
    // An image with no runs has nothing to take back, which ends in status 2.
    ScratchImage none;
    EXPECT_EQ(j.Launch("--prefix " + none.prefix() + " --undo last").status, 2);
}

// What is left of the journals of a and b after a --forget command.
TEST(Forget, RemovesJournalsAsAskedAndNothingElse) {
    struct Case {
        const char* what;
        // A function rather than a string, because a journal's path is known only once the runs
        // have been made.
        std::function<std::string(Journals&)> command;  // after a run on each image
        std::string input;
        int status;
        int leftOfA, leftOfB;
    };
    auto first = [](Journals& j) { return j.KeptOf(j.a)[0]; };
    const Case cases[] = {
        {"answered no", [&](Journals& j) { return "--forget " + first(j); }, "n\\n", 3, 1, 1},
        {"answered yes", [&](Journals& j) { return "--forget " + first(j); }, "y\\n", 0, 0, 1},
        {"-y", [&](Journals& j) { return "-y --forget " + first(j); }, "", 0, 0, 1},
        {"nobody answers", [&](Journals& j) { return "--forget " + first(j); }, "", 3, 1, 1},
        {"an undone run, without asking",
         [&](Journals& j) {
             // The undone journal stays listed, so the next line can still find it by its image.
             j.Launch("--undo " + first(j));
             return "--forget " + first(j);
         },
         "", 0, 0, 1},
        {"a directory that holds no journal",
         [](Journals& j) {
             j.state.Write("mine/notes.txt", "the user's");
             return "-y --forget " + j.state.HostPath("mine");
         },
         "", 2, 1, 1},
        {"older than 0 days, of the named image", [](Journals& j) { return "-y --forget-older-than 0 --prefix " + j.a.prefix(); },
         "", 0, 0, 1},
        {"older than 0 days, of every image", [](Journals&) { return std::string("-y --forget-older-than 0"); }, "", 0, 0, 0},
        {"older than 30 days: none is", [](Journals&) { return std::string("-y --forget-older-than 30"); }, "", 0, 1, 1},
        {"older than 0 days, answered no", [](Journals&) { return std::string("--forget-older-than 0"); }, "n\\n", 3, 1, 1},
    };
    // Each case gets fresh images and journals, since a case may delete what the next would need.
    for (const Case& c : cases) {
        Journals j;
        ASSERT_EQ(j.Launch("--prefix " + j.a.prefix() + kExample).status, 0);
        ASSERT_EQ(j.Launch("--prefix " + j.b.prefix() + kExample).status, 0);
        const LaunchResult forgot = j.Launch(c.command(j), c.input);
        EXPECT_EQ(forgot.status, c.status) << c.what << "\n" << forgot.out;
        // Counting through --history attributes the journals to their image, which the directory
        // listing of Kept() would not do.
        EXPECT_EQ(j.KeptOf(j.a).size(), static_cast<size_t>(c.leftOfA)) << c.what;
        EXPECT_EQ(j.KeptOf(j.b).size(), static_cast<size_t>(c.leftOfB)) << c.what;
        // Wrapped in std::string so that the text is compared, not the pointers.
        if (std::string(c.what) == "a directory that holds no journal") {
            EXPECT_EQ(j.state.Read("mine/notes.txt"), "the user's");
        }
    }
}

}  // namespace
