// The report of a run in rounds: an item the rounds meet more than once (a
// file the log names twice, a list's worth of records apart) is one row,
// where it first came; the log's own directory comes once, in the last
// round, with every change its walk made; the totals and a dry run's listing
// count what the rows hold.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/launch.h"

namespace {

using testing_support::LaunchQuarn;
using testing_support::LaunchResult;
using testing_support::ScratchImage;

constexpr int kFiles = 1100;  // two rounds of private files, the first file named again in the second
const char kLog[] = " 'C:\\BIGAPP\\INSTALL.LOG'";

void Install(const ScratchImage& image) {
    std::string log = "*** Installation Started ***\r\nTitle: Big App\r\n";
    for (int i = 0; i < kFiles; i++) {
        const std::string directory = std::string("D").append(std::to_string(i % 3));
        image.Write("drive_c/BIGAPP/" + directory + "/F" + std::to_string(i) + ".DAT", "x");
        log += "File Copy: C:\\BIGAPP\\" + directory + "\\F" + std::to_string(i) + ".DAT\r\n";
    }
    log += "File Copy: C:\\BIGAPP\\D0\\F0.DAT\r\n";
    for (int d = 0; d < 3; d++) log += "Made Dir: C:\\BIGAPP\\D" + std::to_string(d) + "\r\n";
    image.Write("drive_c/BIGAPP/INSTALL.LOG", log);
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

// A figure of the totals row: "files": 1101.
size_t Total(const std::string& totals, const std::string& name) {
    const size_t at = totals.find("\"" + name + "\": ");
    return at == std::string::npos ? 0 : std::stoul(totals.substr(at + name.size() + 4));
}

TEST(RoundsReport, AnItemMetInTwoRoundsIsOneRowWhereItFirstCame) {
    ScratchImage image;
    Install(image);
    ScratchImage aside;
    // The first round lists files only; the second its files and every
    // directory, the log's own among them.
    aside.Write("answers.txt",
                "dialog: Custom\nselect: all\ndialog: Continue\n"
                "select: all\ndialog: Continue\nselect: all\ndialog: Continue\n");
    const LaunchResult run = LaunchQuarn("--prefix " + image.prefix() + " --ui none --no-wait --no-journal --answers " +
                                         aside.HostPath("answers.txt") + " --report " + aside.HostPath("report.jsonl") +
                                         " --trace" + kLog);
    ASSERT_EQ(run.status, 0) << run.out;
    // The type is asked once; the second round takes it, and says so. Each
    // round is told which part of the log it is.
    EXPECT_EQ(Count(run.out, "dialog \"Select Type of Uninstall\":"), 1u) << run.out.substr(0, 2000);
    EXPECT_EQ(Count(run.out, "trace: uninstall type: Custom (decided without asking)"), 1u);
    const size_t first = run.out.find("trace: note: part 1 of 2 of the log"),
                 second = run.out.find("trace: note: part 2 of 2 of the log");
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, run.out.find("dialog \"Select Type of Uninstall\""));
    EXPECT_LT(second, run.out.find("trace: uninstall type: Custom"));
    EXPECT_FALSE(image.Exists("drive_c/BIGAPP"));
    const std::vector<std::string> rows = LinesOf(aside.Read("report.jsonl"));
    // The run, the first round's 1,024 files, the second round's files but
    // the one named again, the directory, the totals and the end.
    ASSERT_EQ(rows.size(), static_cast<size_t>(1 + 1024 + (kFiles - 1024) + 1 + 2));
    EXPECT_NE(rows[1].find("\"item\": \"C:\\\\BIGAPP\\\\D0\\\\F0.DAT\", \"result\": \"done\""), std::string::npos)
        << rows[1];
    const std::string& directory = rows[1 + kFiles];
    EXPECT_NE(directory.find("{\"phase\": \"directory\", \"item\": \"C:\\\\BIGAPP\", \"result\": \"done\""),
              std::string::npos)
        << directory;
    EXPECT_NE(directory.find("{\"change\": \"remove-directory\", \"path\": \"C:\\\\BIGAPP\", "), std::string::npos)
        << directory;
    EXPECT_NE(directory.find("{\"change\": \"delete-file\", \"path\": \"C:\\\\BIGAPP\\\\INSTALL.LOG\""),
              std::string::npos)
        << directory;
    // Walked once every file had its round: no removal in it failed.
    EXPECT_EQ(directory.find("\"error\""), std::string::npos) << directory;
    const std::string report = aside.Read("report.jsonl");
    EXPECT_EQ(Count(report, "\"item\": \"C:\\\\BIGAPP\","), 1u);
    EXPECT_EQ(Count(report, "\"item\": \"C:\\\\BIGAPP\\\\D0\\\\F0.DAT\""), 1u);
    EXPECT_NE(rows[1025].find("F1024.DAT"), std::string::npos) << rows[1025];

    const std::string& totals = rows[rows.size() - 2];
    EXPECT_EQ(Total(totals, "done"), Count(report, "\"result\": \"done\""));
    EXPECT_EQ(Total(totals, "done"), static_cast<size_t>(kFiles + 1));
    EXPECT_EQ(Total(totals, "files"), Count(report, "{\"change\": \"delete-file\""));
    EXPECT_EQ(Total(totals, "files"), static_cast<size_t>(kFiles + 1));
    EXPECT_EQ(Total(totals, "directories"), Count(report, "{\"change\": \"remove-directory\""));
    EXPECT_EQ(Total(totals, "directories"), 4u);
    EXPECT_NE(run.out.find("removed 1101 files, 4 directories"), std::string::npos) << run.out;
}

TEST(RoundsReport, ADryRunListsEveryChangeTheReportHolds) {
    ScratchImage image;
    Install(image);
    ScratchImage aside;
    const std::string arguments = "--prefix " + image.prefix() + " --ui none --no-wait --dry-run";
    const LaunchResult listed = LaunchQuarn(arguments + " /A/S" + kLog);
    const LaunchResult reported = LaunchQuarn(arguments + " --report " + aside.HostPath("report.jsonl") + " /A/S" + kLog);
    ASSERT_EQ(listed.status, 0) << listed.out;
    ASSERT_EQ(reported.status, 0) << reported.out;
    const std::string report = aside.Read("report.jsonl");
    size_t changes = 0;
    for (const std::string& line : LinesOf(listed.out)) changes += line.rfind("  delete-file ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(changes, static_cast<size_t>(kFiles + 1));
    EXPECT_EQ(Count(report, "{\"change\": \"delete-file\""), changes);
    EXPECT_NE(listed.out.find("  delete-file C:\\BIGAPP\\D1\\F1099.DAT (was 1 bytes, attributes 0x20)\n"),
              std::string::npos)
        << listed.out.substr(0, 400);
    EXPECT_NE(listed.out.find("would remove 1101 files"), std::string::npos);
    // The files, the log, and the log's directory, which takes the
    // installation's directories with it.
    EXPECT_EQ(Count(report, "\"result\": \"would\""), static_cast<size_t>(kFiles + 2));
}

}  // namespace
