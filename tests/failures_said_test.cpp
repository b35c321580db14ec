// What a run or a search could not do is said, and counts: never an exit
// status of 0 in silence, never "skipped: not found" for what could not be
// looked at, never "not found" for a directory the run removed itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/launch.h"
#include "tests/support/scratch_image.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CopyExample;
using testing_support::ScratchImage;

constexpr const char kStarnoteLog[] = "drive_c/STARNOTE/INSTALL.LOG";

void CopyLog(const ScratchImage& image, const std::string& to) {
    fs::create_directories(fs::path(image.HostPath(to)).parent_path());
    fs::copy_file(image.HostPath(kStarnoteLog), image.HostPath(to));
}

std::string Log(const std::vector<std::string>& records) {
    std::string text = "*** Installation Started ***\r\nTitle: Pebble\r\n";
    for (const std::string& record : records) text += record + "\r\n";
    return text;
}

struct SaidCase {
    const char* what;
    std::function<void(const ScratchImage&, const std::string& outside)> make;  // `outside`: a folder out of the image
    std::string before;     // what the launcher runs under
    std::string arguments;  // after --prefix
    int status;
    std::vector<std::string> says;     // in its output, each
    std::vector<std::string> reports;  // in its report, each
    std::string neverReports;          // nowhere in the report
};

const std::vector<SaidCase>& SaidCases() {
    static const std::vector<SaidCase> cases = {
        // The walk holds no descriptor per level: the log below 110 folders
        // is found with 90 descriptors to go by (room for what a sanitizer's
        // run time opens besides).
        {"find goes deeper than the open-file limit",
         [](const ScratchImage& image, const std::string&) {
             std::string deep = "drive_c/DEEP";
             for (int level = 0; level < 110; ++level) deep += "/d";
             CopyLog(image, deep + "/INSTALL.LOG");
             CopyLog(image, "drive_c/ZZZ/install.log");
         },
         "sh -c 'ulimit -n 90 && exec \"$@\"' sh ", "--find", 0,
         {"\\d\\d\\d\\INSTALL.LOG\tStarling Notes 1.2", "C:\\STARNOTE\\INSTALL.LOG\t", "C:\\ZZZ\\install.log\t"}, {},
         ""},
        // A folder the user running it may not read is named, and the
        // folders beside it are still searched.
        {"find says which folder it cannot search",
         [](const ScratchImage& image, const std::string&) {
             CopyLog(image, "drive_c/LOCKED/INSTALL.LOG");
             CopyLog(image, "drive_c/OPEN/INSTALL.LOG");
             ASSERT_EQ(chmod(image.HostPath("drive_c/LOCKED").c_str(), 0), 0);
             // The one it runs as below must reach the image.
             ASSERT_EQ(chmod(image.prefix().c_str(), 0755), 0);
         },
         geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "", "--find", 1,
         {"quarn-uninstall: cannot search {prefix}/drive_c/LOCKED: Permission denied", "C:\\OPEN\\INSTALL.LOG\t",
          "C:\\STARNOTE\\INSTALL.LOG\t"},
         {}, ""},
        // A drive that leads outside the image is left out; what the log
        // has there fails, naming the drive and why.
        {"items on a left-out dosdevices drive fail",
         [](const ScratchImage& image, const std::string& outside) {
             fs::create_directories(outside + "/APP");
             std::ofstream(outside + "/APP/TOOL.EXE") << "the user's";
             fs::create_directory_symlink(outside, image.HostPath("dosdevices/d:"));
             image.Write("drive_c/D.LOG", Log({"Made Dir: D:\\APP", "File Copy: D:\\APP\\TOOL.EXE"}));
         },
         "", "--ui none /A/S C:\\\\D.LOG", 6,
         {"quarn-uninstall: 2 items on drive D: could not be undone: {prefix}/dosdevices/d: leads to "},
         {R"("item": "D:\\APP\\TOOL.EXE", "result": "failed", "reason": "drive D: is left out: {prefix}/dosdevices/d: leads to )",
          R"("item": "D:\\APP", "result": "failed", "reason": "drive D: is left out: )"},
         "not found"},
        // The same directory by its short name and (as the log's own) by its
        // long one is one item, and its removal is reported.
        {"a short-form made directory is one with its long form",
         [](const ScratchImage& image, const std::string&) {
             image.Write("drive_c/Program Files/Pebble/PEBBLE.EXE", "pebble");
             image.Write("drive_c/Program Files/Pebble/INSTALL.LOG",
                         Log({"Made Dir: C:\\PROG~FBU\\PEBBLE", "File Copy: C:\\PROG~FBU\\PEBBLE\\PEBBLE.EXE"}));
         },
         "", "--ui none /A/S 'C:\\PROG~FBU\\PEBBLE\\INSTALL.LOG'", 0, {},
         {R"("phase": "directory", "item": "C:\\Program Files\\Pebble", "result": "done")"}, "not found"},
    };
    return cases;
}

std::string Fill(std::string text, const ScratchImage& image) {
    for (size_t at; (at = text.find("{prefix}")) != std::string::npos;) text.replace(at, 8, image.prefix());
    return text;
}

class FailuresSaid : public ::testing::TestWithParam<size_t> {};

TEST_P(FailuresSaid, AndCounted) {
    const SaidCase& c = SaidCases()[GetParam()];
    ScratchImage image;
    ScratchImage elsewhere;
    CopyExample(image);
    c.make(image, elsewhere.prefix());
    const std::string report = elsewhere.HostPath("run.jsonl");
    const bool run = c.arguments.find("--find") == std::string::npos;
    const auto result = testing_support::LaunchWith(
        "XDG_STATE_HOME=" + testing_support::StateHome() + " timeout 60 " + c.before,
        "--prefix " + image.prefix() + (run ? " --no-wait --report " + report : std::string()) + " " + c.arguments);
    chmod(image.HostPath("drive_c/LOCKED").c_str(), 0755);
    EXPECT_EQ(result.status, c.status) << result.out;
    for (const std::string& said : c.says) EXPECT_NE(result.out.find(Fill(said, image)), std::string::npos) << said;
    const std::string written = testing_support::ReadWhole(report);
    for (const std::string& line : c.reports)
        EXPECT_NE(written.find(Fill(line, image)), std::string::npos) << line << "\n" << written;
    if (!c.neverReports.empty()) {
        EXPECT_EQ(written.find(c.neverReports), std::string::npos) << written;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, FailuresSaid, ::testing::Range<size_t>(0, SaidCases().size()), [](const auto& test) {
    std::string name;
    for (const char* c = SaidCases()[test.param].what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
