// The report's first row says what was run, its last how the run ended, and
// between them each item's changes give their states as data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/launch.h"

namespace {

using testing_support::LaunchQuarn;
using testing_support::LaunchResult;
using testing_support::ScratchImage;

// The single quotes are part of the text, as it is pasted into a command line after the other
// arguments.
const char kExampleLog[] = "'C:\\STARNOTE\\INSTALL.LOG'";

// `std::getline` drops the newline and yields no empty line after a final one, so `back()` of the
// result is the report's last row.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Escapes a path for a JSON string, as the report writes it.
std::string JsonText(const std::string& text) {
    std::string out;
    // Only backslashes are doubled, so `C:\A` becomes `C:\\A`; a path with a quote or a control
    // character would need more.
    for (char c : text) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// One launch and what its report must hold. The first four fields build the command line, the rest
// are checked against the rows.
struct RunCase {
    const char* what;
    const char* answers;    // empty: none
    const char* arguments;  // before the log
    const char* log;
    // Each part is searched for on its own, so their order in the row does not matter.
    std::vector<std::string> inFirst;  // parts of the first row
    std::string last;                  // the whole last row
    size_t items;                      // the item rows: every item of every list, and the log when it went
    const char* why;                   // the `why` of `withWhy` of them
    size_t withWhy;
};

// A figure of the totals row: "skipped": 16.
int Total(const std::string& totals, const std::string& name) {
    // The 4 added to the name's length covers its two quotes, the colon and the space: for
    // `"skipped": 16` the number starts 11 characters on, and `atoi` stops at whatever follows it.
    // A missing figure gives -1 rather than 0, so that it upsets the sum it is added to.
    const size_t at = totals.find("\"" + name + "\": ");
    return at == std::string::npos ? -1 : std::atoi(totals.c_str() + at + name.size() + 4);
}

// Runs each case on its own copy of the example and checks the report from both ends inward: the
// run row, the end row, the totals before it, then the item rows between.
TEST(ReportRows, TheFirstSaysWhatWasRunAndTheLastHowItEnded) {
    // Holds the answers and the report outside the image under test; the last case shows that a
    // journal inside the image is refused.
    ScratchImage aside;
    // Cancelling at step 3 leaves 13 of the 17 rows `not-reached`, against all 16 rows
    // `cancelled-before-pass` when a dialog is cancelled.
    aside.Write("answers-cancel.txt", "dialog: automatic\nstep: 3 cancel\n");
    aside.Write("answers-custom.txt", "dialog: custom\nselect: all\ndialog: cancel\n");
    aside.Write("answers-type.txt", "dialog: cancel\n");
    // The end rows cover four exit statuses: 0 for a finished run, 5 for a cancelled one, 1 for an
    // invalid log and 2 for a refusal. The runs ending in 1 and 2 have no item rows, yet still
    // write the run, totals and end rows.
    const RunCase cases[] = {
        {"a silent run",
         "",
         "--shared keep /A/S",
         kExampleLog,
         {"\"report-version\": 2, \"program-version\": \"", "\"log\": \"C:\\\\STARNOTE\\\\INSTALL.LOG\", \"log-linux\": \"",
          "drive_c/STARNOTE/INSTALL.LOG\", \"title\": \"Starling Notes 1.2\", \"host\": \"win95\", \"type\": "
          "\"automatic\", \"dry-run\": false, \"journal\": \"",
          "\"shared\": \"keep\", \"answers\": null}}"},
         "{\"end\": {\"exit-status\": 0, \"cancelled\": false, \"signal\": null, \"refused\": null}}",
         17, "not-reached", 0},
        {"a dry run on win31",
         "",
         "--host win31 --dry-run /A/S",
         kExampleLog,
         {"\"host\": \"win31\", \"type\": \"automatic\", \"dry-run\": true, \"journal\": null, \"shared\": \"ask\""},
         "{\"end\": {\"exit-status\": 0, \"cancelled\": false, \"signal\": null, \"refused\": null}}",
         17, "not-reached", 0},
        {"the progress cancelled",
         "answers-cancel.txt",
         "",
         kExampleLog,
         {"\"type\": \"automatic\"", "\"answers\": \"" + JsonText(aside.HostPath("answers-cancel.txt")) + "\"}}"},
         "{\"end\": {\"exit-status\": 5, \"cancelled\": true, \"signal\": null, \"refused\": null}}",
         17, "not-reached", 13},
        {"a selection cancelled",
         "answers-custom.txt",
         "",
         kExampleLog,
         {"\"type\": \"custom\""},
         "{\"end\": {\"exit-status\": 5, \"cancelled\": true, \"signal\": null, \"refused\": null}}",
         16, "cancelled-before-pass", 16},
        {"the type dialog cancelled",
         "answers-type.txt",
         "",
         kExampleLog,
         {"\"type\": \"cancelled\""},
         "{\"end\": {\"exit-status\": 5, \"cancelled\": true, \"signal\": null, \"refused\": null}}",
         16, "cancelled-before-pass", 16},
        {"a log that is invalid",
         "",
         "--ui none /A",
         "'C:\\WINDOWS\\WIN.INI'",
         {"\"log\": \"C:\\\\WINDOWS\\\\WIN.INI\"", "\"title\": null", "\"type\": null"},
         "{\"end\": {\"exit-status\": 1, \"cancelled\": false, \"signal\": null, \"refused\": null}}",
         0, "", 0},
        {"a journal in the image",
         "",
         "--journal IMAGE/journal /A/S",
         kExampleLog,
         {"\"log\": null", "\"type\": null"},
         "{\"end\": {\"exit-status\": 2, \"cancelled\": false, \"signal\": null, \"refused\": \"the journal ",
         0, "", 0},
    };
    for (const RunCase& c : cases) {
        // One test runs every case, so a failure needs the case's name with it.
        SCOPED_TRACE(c.what);
        // Made anew for each case, since a run that is not dry changes the image.
        ScratchImage image;
        testing_support::CopyExample(image);
        std::string arguments = c.arguments;
        // `IMAGE` stands for the image's path, which is known only once the image exists; the 5 is
        // the length of that word, and only its first occurrence is replaced.
        if (const size_t at = arguments.find("IMAGE"); at != std::string::npos)
            arguments.replace(at, 5, image.prefix());
        // A case without answers gets no `--answers` at all, which the silent run's first row
        // shows as `"answers": null`.
        if (*c.answers != '\0') arguments = "--answers " + aside.HostPath(c.answers) + " " + arguments;
        // Every case uses this same path, so a report that grew from run to run would fail the
        // item counts.
        const std::string report = aside.HostPath("report.jsonl");
        LaunchResult result = LaunchQuarn("--prefix " + image.prefix() + " --no-wait --report " + report + " " +
                                          arguments + " " + c.log);
        const std::vector<std::string> lines = LinesOf(testing_support::ReadWhole(report));
        // The run, totals and end rows are there even with no items. This must be an ASSERT,
        // because the code below indexes `size() - 2` and cuts three rows off; it also ends the
        // test for the remaining cases.
        ASSERT_GE(lines.size(), 3u) << result.out;
        // `rfind` with position 0 tests only the start of the string, so 0 means that the row
        // begins with this text.
        EXPECT_EQ(lines.front().rfind("{\"run\": {", 0), 0u) << lines.front();
        EXPECT_NE(lines.front().find("\"image\": \"" + JsonText(image.prefix()) + "\""), std::string::npos)
            << lines.front();
        for (const std::string& part : c.inFirst) EXPECT_NE(lines.front().find(part), std::string::npos) << part;
        // Compares only as much of the row as the case gives: the refused journal's text stops at
        // `the journal `, before the part that varies with the path.
        EXPECT_EQ(lines.back().substr(0, c.last.size()), c.last);
        // Ties the row to the status the process really returned. `{"end": {` is 9 characters
        // long, so the figure must be the first in the object; the comma keeps 1 from matching 10.
        EXPECT_EQ(lines.back().find("\"exit-status\": " + std::to_string(result.status) + ","), 9u)
            << lines.back() << " exit status " << result.status;
        // The totals stand second to last, just before the end row.
        EXPECT_EQ(lines[lines.size() - 2].rfind("{\"totals\": ", 0), 0u);
        // A row for every item, and the totals add them up.
        const std::vector<std::string> items(lines.begin() + 1, lines.end() - 2);
        EXPECT_EQ(items.size(), c.items) << result.out;
        // The count is exact, so a case with `withWhy` 0 asserts that no row gives that reason.
        size_t withWhy = 0;
        for (const std::string& item : items)
            withWhy += item.find(std::string("\"why\": \"") + c.why + "\"") != std::string::npos;
        EXPECT_EQ(withWhy, c.withWhy);
        const std::string& totals = lines[lines.size() - 2];
        // Each item row must fall under exactly one of these five results, so their figures add up
        // to the number of rows.
        int counted = 0;
        for (const char* name : {"done", "would", "kept", "failed", "skipped"}) counted += Total(totals, name);
        EXPECT_EQ(counted, static_cast<int>(items.size())) << totals;
    }
}

// Runs the example once, silently, and looks for the same outcome in the report's rows, in its
// totals and in the printed summary.
TEST(ReportRows, ChangesGiveTheirStatesAsDataAndTotalsAgreeWithTheSummary) {
    ScratchImage image, aside;
    testing_support::CopyExample(image);
    // A file of the user's own, which keeps its directory: it is the one in `directory not empty:
    // 1 file` and `"files-left": 1`.
    image.Write("drive_c/STARNOTE/DATA/MINE.TXT", "mine");
    const std::string report = aside.HostPath("report.jsonl");
    LaunchResult result = LaunchQuarn("--prefix " + image.prefix() + " --report " + report + " /A/S " + kExampleLog);
    // Stops here on failure, as the report of a failed run would only add a string of misleading
    // mismatches.
    ASSERT_EQ(result.status, 0) << result.out;
    const std::string all = testing_support::ReadWhole(report);
    // Each part may stand anywhere in the report, so neither the order of the rows nor fields not
    // listed here matter. The shared count is checked twice: as the change to the registry value,
    // 2 to 1, and as the reason its file was kept.
    for (const char* part : {
             // A file's size and attributes, a shared count's type and number.
             "{\"change\": \"delete-file\", \"path\": \"C:\\\\STARNOTE\\\\STARNOTE.EXE\", \"old\": {\"bytes\": 23, "
             "\"attributes\": 32}}",
             "\"value\": \"C:\\\\WINDOWS\\\\SYSTEM\\\\STARCTL.DLL\", \"old\": {\"type\": \"dword\", \"data\": 2}, "
             "\"new\": {\"type\": \"dword\", \"data\": 1}}",
             "{\"change\": \"delete-key\", \"path\": \"HKEY_LOCAL_MACHINE\\\\Software\\\\Classes\\\\.snt\", \"old\": "
             "{\"values\": 0, \"subkeys\": 0}}",
             // The pass's reasons as words a script can test, with their figures.
             "\"result\": \"kept\", \"reason\": \"shared count 2 -> 1\", \"why\": \"shared-count-lowered\", "
             "\"shared-count\": {\"before\": 2, \"after\": 1}",
             "\"result\": \"kept\", \"reason\": \"directory not empty: 1 file\", \"why\": \"not-empty\", "
             "\"files-left\": 1",
             "\"answered-by\": \"silent\"",
             // An item names its file as its changes do.
             "\"path\": \"C:\\\\windows\\\\win.ini\", \"changes\": [{\"change\": \"write-file\", \"path\": "
             "\"C:\\\\windows\\\\win.ini\"",
             // The totals say what the summary says.
             "\"files\": 8, \"directories\": 1, \"registry-values\": 4, \"registry-keys\": 3, \"ini-entries\": 2, "
             "\"restored-registry-values\": 2, \"kept-shared\": 1, \"kept-not-empty\": 1}}",
         })
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
    // The same figures as in the totals above, from 8 files to 1 directory not empty; a change to
    // the example has to be carried into both.
    EXPECT_NE(result.out.find("removed 8 files, 1 directory, 4 registry values, 3 registry keys; restored 2 INI "
                              "entries, 2 registry values; kept 1 (shared), 1 directory not empty"),
              std::string::npos)
        << result.out;
}

}  // namespace
