// A log with more records of a kind than the program's lists hold is
// finished in rounds: 2,500 files and 1,100 new registry values, undone
// whole in one run, one report and one summary, whichever way it runs.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/launch.h"

namespace {

using testing_support::LaunchQuarn;
using testing_support::LaunchResult;
using testing_support::ScratchImage;

constexpr int kFiles = 2500;
constexpr int kValues = 1100;
constexpr int kDirectories = 5;
const char kLog[] = " 'C:\\BIGAPP\\INSTALL.LOG'";

void Install(const ScratchImage& image) {
    testing_support::CopyExample(image);
    std::string log = "*** Installation Started ***\r\nTitle: Big App\r\n";
    for (int i = 0; i < kFiles; i++) {
        const std::string path = "BIGAPP\\D" + std::to_string(i % kDirectories) + "\\F" + std::to_string(i) + ".DAT";
        image.Write("drive_c/BIGAPP/D" + std::to_string(i % kDirectories) + "/F" + std::to_string(i) + ".DAT", "x");
        log += "File Copy: C:\\" + path + "\r\n";
    }
    std::string block = "\n[Software\\\\BigApp] 1798200000\n#time=1dd949f60d18d6c\n";
    for (int i = 0; i < kValues; i++) {
        block += "\"V" + std::to_string(i) + "\"=\"v\"\n";
        log += "RegDB Key: Software\\BigApp\r\nRegDB Val: v\r\nRegDB Name: V" + std::to_string(i) + "\r\nRegDB Root: 2\r\n";
    }
    for (int d = 0; d < kDirectories; d++) log += "Made Dir: C:\\BIGAPP\\D" + std::to_string(d) + "\r\n";
    image.Write("system.reg", image.Read("system.reg") + block);
    image.Write("drive_c/BIGAPP/INSTALL.LOG", log);
}

int FilesLeft(const ScratchImage& image) {
    int files = 0;
    if (!image.Exists("drive_c/BIGAPP")) return 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(image.HostPath("drive_c/BIGAPP")))
        files += entry.is_regular_file() && entry.path().extension() == ".DAT" ? 1 : 0;
    return files;
}

int ValuesLeft(const ScratchImage& image) {
    const std::string hive = image.Read("system.reg");
    int values = 0;
    for (size_t at = hive.find("\n\"V"); at != std::string::npos; at = hive.find("\n\"V", at + 1)) values++;
    return values;
}

// The type dialog comes in the first round only: the rounds after it take
// its answer. Each round then a selection dialog for each list it holds: the
// files and the values; the last round the files and the directories, the
// log's own among them.
std::string CustomRound(bool first) {
    return std::string(first ? "dialog: Custom\n" : "") + "select: all\ndialog: Continue\nselect: all\ndialog: Continue\n";
}

struct RoundsCase {
    const char* what;
    const char* arguments;
    std::string answers;   // empty: none
    bool undo;             // the run is then taken back from its journal
    int status;
    int filesLeft;
    int valuesLeft;
    const char* summary;   // a part of the summary line
};

void PrintTo(const RoundsCase& c, std::ostream* os) { *os << c.what; }

std::vector<RoundsCase> Cases() {
    const std::string lastRound = "select: all\ndialog: Continue\nselect: all\ndialog: Continue\n";
    return {
        {"automatic", "--no-wait /A", "", false, 0, 0, 0, "removed 2501 files, 6 directories, 1100 registry values"},
        {"silent", "--no-wait /A/S", "", false, 0, 0, 0, "removed 2501 files, 6 directories, 1100 registry values"},
        {"custom", "--no-wait", CustomRound(true) + CustomRound(false) + lastRound, false, 0, 0, 0,
         "removed 2501 files, 6 directories, 1100 registry values"},
        {"dry run", "--dry-run --no-wait /A/S", "", false, 0, kFiles, kValues,
         "would remove 2501 files, 6 directories, 1100 registry values"},
        {"cancel in the second round", "--no-wait", CustomRound(true) + "dialog: Cancel\n", false, 5,
         kFiles - 1024, kValues - 1024, "removed 1024 files, 0 directories, 1024 registry values"},
        {"undo of the whole run", "--no-wait /A/S", "", true, 0, kFiles, kValues, "took back the run"},
    };
}

class Rounds : public testing::TestWithParam<RoundsCase> {};

TEST_P(Rounds, ALogPastTheListsIsUndoneWhole) {
    const RoundsCase& c = GetParam();
    {
        ScratchImage image;
        Install(image);
        ScratchImage aside;
        std::string arguments = "--prefix " + image.prefix() + " --ui none --journal " + aside.HostPath("journal") +
                                " --report " + aside.HostPath("report.jsonl") + " " + c.arguments;
        if (std::string(c.arguments).find("--dry-run") != std::string::npos)
            arguments = "--prefix " + image.prefix() + " --ui none --report " + aside.HostPath("report.jsonl") + " " +
                        c.arguments;
        if (!c.answers.empty()) {
            aside.Write("answers.txt", c.answers);
            arguments += " --answers " + aside.HostPath("answers.txt");
        }
        LaunchResult run = LaunchQuarn(arguments + kLog);
        if (c.undo) {
            ASSERT_EQ(run.status, 0) << run.out;
            run = LaunchQuarn("--undo " + aside.HostPath("journal"));
        }
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out.substr(run.out.size() > 600 ? run.out.size() - 600 : 0);
        EXPECT_EQ(FilesLeft(image), c.filesLeft);
        EXPECT_EQ(ValuesLeft(image), c.valuesLeft);
        if (c.undo) {
            EXPECT_TRUE(image.Exists("drive_c/BIGAPP/INSTALL.LOG"));
            return;
        }
        // One report: an object per item, each item once, then the totals.
        const std::string report = aside.Read("report.jsonl");
        size_t objects = 0;
        for (size_t at = report.find("{\"phase\""); at != std::string::npos; at = report.find("{\"phase\"", at + 1))
            objects++;
        const size_t logItems = report.find("\"phase\": \"log\"") != std::string::npos ? 1 : 0;
        // Every item has its row, however far the run came. Cancelled in the
        // second round: the first round's items as it did them, the second's
        // not reached by its pass, and the rest not reached by the run.
        const int items = kFiles + kValues + 1;
        EXPECT_EQ(objects, static_cast<size_t>(items) + logItems) << report.substr(report.rfind("{\"totals"));
        const auto count = [&](const std::string& part) {
            size_t found = 0;
            for (size_t at = report.find(part); at != std::string::npos; at = report.find(part, at + 1)) found++;
            return static_cast<int>(found);
        };
        const int firstRound = 1024 + 1024, secondRound = 1024 + (kValues - 1024);
        EXPECT_EQ(count("\"why\": \"cancelled-before-pass\""), c.status == 0 ? 0 : secondRound);
        EXPECT_EQ(count("\"why\": \"ended-in-an-earlier-round\""),
                  c.status == 0 ? 0 : items - firstRound - secondRound);
        EXPECT_EQ(report.find("{\"totals\""), report.rfind("{\"totals\""));
        // The log's own directory is walked once, after every file had its
        // round: no round before found it still full.
        const size_t logDirectory = report.find("\"item\": \"C:\\\\BIGAPP\"");
        if (c.status == 0 && c.valuesLeft == 0) {
            ASSERT_NE(logDirectory, std::string::npos);
            const std::string row = report.substr(logDirectory, report.find('\n', logDirectory) - logDirectory);
            EXPECT_EQ(row.find("\"error\""), std::string::npos) << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachWay, Rounds, testing::ValuesIn(Cases()), [](const auto& test) {
    std::string name = test.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(RoundsList, CoversEveryRecord) {
    ScratchImage image;
    Install(image);
    LaunchResult listed = LaunchQuarn("--prefix " + image.prefix() + " --list" + kLog);
    EXPECT_EQ(listed.status, 0) << listed.out;
    EXPECT_NE(listed.out.find("\nPrivateFiles (2500)\n"), std::string::npos) << listed.out.substr(0, 300);
    EXPECT_NE(listed.out.find("\nNewRegKeys (1100)\n"), std::string::npos);
    EXPECT_NE(listed.out.find("\n  C:\\BIGAPP\\D4\\F2499.DAT\n"), std::string::npos);
    EXPECT_NE(listed.out.find("\nDirectories (1)\n  C:\\BIGAPP\n"), std::string::npos);
    EXPECT_EQ(listed.out.find("PrivateFiles", listed.out.find("PrivateFiles") + 1), std::string::npos);
}

}  // namespace
