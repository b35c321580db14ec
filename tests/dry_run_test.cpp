// A dry run changes nothing in the image, and says exactly what the real run
// with the same answers then does.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/launch.h"

namespace {

using testing_support::LaunchQuarn;
using testing_support::LaunchResult;
using testing_support::ScratchImage;

const char kAutomatic[] = "dialog: automatic\nmessage-box: yes\n";
// Some lines of every list, none of the directories. On winnt the files of
// C:\WINDOWS\SYSTEM are private files (its System directory is SYSTEM32),
// so there is no list of system files to choose from.
const char kCustom[] =
    "dialog: custom\nselect: 1 3\ndialog: continue\nselect: 2\ndialog: continue\nselect: none\ndialog: continue\n"
    "select: all\ndialog: continue\nselect: 1\ndialog: continue\nselect: 1 3\ndialog: continue\n"
    "select: 2\ndialog: continue\nselect: 1\ndialog: continue\nmessage-box: yes\n";
const char kCustomWithoutSystemFiles[] =
    "dialog: custom\nselect: 1 3 5\ndialog: continue\nselect: none\ndialog: continue\n"
    "select: all\ndialog: continue\nselect: 1\ndialog: continue\nselect: 1 3\ndialog: continue\n"
    "select: 2\ndialog: continue\nselect: 1\ndialog: continue\n";

// The report's rows of the items and the totals (its first row says what
// was run, the last how it ended), with the dry run's words put back:
// "would" is "done", and the totals count them under "done".
std::string AsDone(std::string report) {
    report = report.substr(report.find('\n') + 1);
    report = report.substr(0, report.rfind("{\"end\": "));
    for (size_t at; (at = report.find("\"result\": \"would\"")) != std::string::npos;)
        report.replace(at, 17, "\"result\": \"done\"");
    const size_t totals = report.find("{\"totals\": {\"done\": 0, \"would\": ");
    if (totals != std::string::npos) {
        const size_t number = totals + 32;
        const size_t end = report.find(',', number);
        report = report.substr(0, totals) + "{\"totals\": {\"done\": " + report.substr(number, end - number) +
                 ", \"would\": 0" + report.substr(end);
    }
    return report;
}

class DryRun : public testing::TestWithParam<std::tuple<const char*, bool>> {};

TEST_P(DryRun, ChangesNothingAndPredictsTheRealRun) {
    const auto [host, custom] = GetParam();
    ScratchImage image;
    testing_support::CopyExample(image);
    ScratchImage aside;  // the answers and the reports, away from the image
    const bool systemFiles = std::string(host) != "winnt";
    aside.Write("answers.txt", !custom ? kAutomatic : systemFiles ? kCustom : kCustomWithoutSystemFiles);
    const std::string answers = aside.HostPath("answers.txt");
    const std::string common = "--prefix " + image.prefix() + " --host " + host + " --answers " + answers;
    const std::string dryReport = aside.HostPath("dry.jsonl");
    const std::string realReport = aside.HostPath("real.jsonl");

    const auto before = testing_support::DiskState(image.prefix());
    LaunchResult dry = LaunchQuarn(common + " --dry-run --report " + dryReport + " 'C:\\STARNOTE\\INSTALL.LOG'");
    ASSERT_EQ(dry.status, 0) << dry.out;
    EXPECT_EQ(testing_support::DiskState(image.prefix()), before);

    LaunchResult real = LaunchQuarn(common + " --report " + realReport + " 'C:\\STARNOTE\\INSTALL.LOG'");
    ASSERT_EQ(real.status, 0) << real.out;
    EXPECT_NE(testing_support::DiskState(image.prefix()), before);
    const std::string predicted = testing_support::ReadWhole(dryReport);
    EXPECT_NE(predicted.find("\"result\": \"would\""), std::string::npos) << predicted;
    EXPECT_EQ(AsDone(predicted), AsDone(testing_support::ReadWhole(realReport)));
    EXPECT_EQ(predicted.rfind("{\"run\": {", 0), 0u) << predicted;
    EXPECT_NE(predicted.find("\"dry-run\": true"), std::string::npos) << predicted;
    // The summary lines say the same, in the dry run's words.
    const std::string realSummary = real.out.substr(real.out.rfind("removed "));
    EXPECT_NE(dry.out.find("would remove " + realSummary.substr(8, realSummary.find(';') - 8)), std::string::npos)
        << dry.out << real.out;
}

INSTANTIATE_TEST_SUITE_P(EachHostAndWay, DryRun,
                         testing::Combine(testing::Values("win31", "winnt", "win95"), testing::Bool()),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param)) +
                                    (std::get<1>(param.param) ? "Custom" : "Automatic");
                         });

TEST(DryRunWithoutReport, PrintsItsChangesByPhase) {
    ScratchImage image;
    testing_support::CopyExample(image);
    const auto before = testing_support::DiskState(image.prefix());
    LaunchResult dry = LaunchQuarn("--prefix " + image.prefix() + " --dry-run /A/S 'C:\\STARNOTE\\INSTALL.LOG'");
    ASSERT_EQ(dry.status, 0) << dry.out;
    EXPECT_EQ(testing_support::DiskState(image.prefix()), before);
    for (const char* part : {"log:\n  delete-file C:\\STARNOTE\\INSTALL.LOG (was 1423 bytes, attributes 0x20)\n"
                             "private-file:\n  delete-file C:\\STARNOTE\\STARNOTE.EXE (was 23 bytes, attributes 0x20)\n",
                             "directory:\n  remove-directory C:\\STARNOTE\\DATA (was attributes 0x10)\n"
                             "  remove-directory C:\\STARNOTE (was attributes 0x10)\nini-file:\n",
                             "  write-file C:\\windows\\win.ini (was 117 bytes) -> 117 bytes: [Starling] Installed=1 -> "
                             "[Starling] Installed=0\n",
                             "changed-reg-key:\n  set-value HKEY_CURRENT_USER\\Software\\Starling\\Shared [Theme] "
                             "(was \"Modern\") -> \"Classic\"\n"})
        EXPECT_NE(dry.out.find(part), std::string::npos) << part << "\n" << dry.out;
}

}  // namespace
