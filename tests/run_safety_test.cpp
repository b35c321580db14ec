// What the launcher is given besides the log (the report's file, the
// journal's directory, a journal to undo or resume) is checked like the
// image itself: played as a careless user or an attacker would, none of it
// hangs a run, overwrites a file that is not the run's own, or reaches
// another image. One table of cases for each kind of mistake.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/launch.h"
#include "tests/support/scratch_image.h"

namespace {

namespace fs = std::filesystem;

using Result = testing_support::LaunchResult;
using testing_support::ScratchImage;

constexpr const char kSilentRun[] = "--ui none /A/S 'C:\\STARNOTE\\INSTALL.LOG'";

// One case: an example image, a folder beside it, and what the case makes
// of them before the launcher runs.
struct Scene {
    ScratchImage image;
    ScratchImage aside;
    std::string Aside(const std::string& name) const { return aside.HostPath(name); }
    std::string Prefix() const { return image.prefix(); }
};

struct SafetyCase {
    const char* what;
    // Prepares the scene and gives the launcher's arguments.
    std::function<std::string(Scene&)> arrange;
    int status;
    std::string says;
    // What must hold afterwards, beyond the status and the message.
    std::function<void(const Scene&, const Result&)> check;
};

void PrintTo(const SafetyCase& one, std::ostream* out) { *out << one.what; }

// A hang is a failure, not a stuck suite: the run is stopped after a minute
// (status 124).
Result Launch(const std::string& arguments) {
    return testing_support::LaunchWith("XDG_STATE_HOME=" + testing_support::StateHome() + " timeout 60 ",
                                       arguments);
}

std::string Run(const Scene& scene, const std::string& options) {
    return "--prefix " + scene.Prefix() + " " + options + " " + kSilentRun;
}

void MakeFifo(const std::string& path) {
    fs::remove_all(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

void RunCase(const SafetyCase& one) {
    Scene scene;
    testing_support::CopyExample(scene.image);
    const std::string arguments = one.arrange(scene);
    const auto before = testing_support::DiskState(scene.Prefix());
    const Result result = Launch(arguments);
    EXPECT_EQ(result.status, one.status) << arguments << "\n" << result.out;
    EXPECT_NE(result.out.find(one.says), std::string::npos) << one.says << "\n" << result.out;
    // A refused run changes nothing in the image.
    if (one.status == 2) {
        EXPECT_TRUE(testing_support::DiskState(scene.Prefix()) == before);
    }
    if (one.check) one.check(scene, result);
}

std::string CaseName(const char* what) {
    std::string name;
    for (const char* c = what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

#define SAFETY_TABLE(Suite, cases)                                                                      \
    class Suite : public ::testing::TestWithParam<SafetyCase> {};                                      \
    TEST_P(Suite, HoldsItsRule) { RunCase(GetParam()); }                                               \
    INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::ValuesIn(cases),                                 \
                             [](const auto& param) { return CaseName(param.param.what); })

// The report's file and the journal's directory.
const std::vector<SafetyCase> kReportAndJournalPlaces = {
    {"report over the user hive",
     [](Scene& s) { return Run(s, "--report " + s.Prefix() + "/user.reg"); }, 2,
     "lies inside the machine image", nullptr},
    {"dry run report over win ini",
     [](Scene& s) { return Run(s, "--dry-run --report " + s.Prefix() + "/drive_c/windows/win.ini"); }, 2,
     "lies inside the machine image", nullptr},
    {"report through a link into the image",
     [](Scene& s) {
         fs::create_symlink(s.Prefix() + "/system.reg", s.Aside("report"));
         return Run(s, "--report " + s.Aside("report"));
     },
     2, "lies inside the machine image", nullptr},
    {"report is a FIFO nobody reads",
     [](Scene& s) {
         MakeFifo(s.Aside("report"));
         return Run(s, "--report " + s.Aside("report"));
     },
     2, "is not a regular file", nullptr},
    {"report on standard output", [](Scene& s) { return Run(s, "--no-journal --report -"); }, 0,
     "report: standard output",
     [](const Scene&, const Result& r) { EXPECT_NE(r.out.find("{\"totals\": {\"done\": "), std::string::npos); }},
    {"journal in a folder of the person's files",
     [](Scene& s) {
         s.aside.Write("mine/run", "the person's own notes");
         s.aside.Write("mine/INSTALL.LOG", "kept");
         return Run(s, "--journal " + s.Aside("mine"));
     },
     2, "is not empty",
     [](const Scene& s, const Result&) { EXPECT_EQ(s.aside.Read("mine/run"), "the person's own notes"); }},
    {"journal in an empty folder of the person's keeps its mode",
     [](Scene& s) {
         s.aside.MakeDir("shared");
         chmod(s.Aside("shared").c_str(), 0755);
         return Run(s, "--journal " + s.Aside("shared"));
     },
     0, "journal: ",
     [](const Scene& s, const Result&) {
         struct stat info {};
         ASSERT_EQ(stat(s.Aside("shared").c_str(), &info), 0);
         EXPECT_EQ(info.st_mode & 07777, 0755u);
         EXPECT_TRUE(s.aside.Exists("shared/changes"));
     }},
    {"journal made by the run is private",
     [](Scene& s) { return Run(s, "--journal " + s.Aside("new/journal")); }, 0, "journal: ",
     [](const Scene& s, const Result&) {
         struct stat info {};
         ASSERT_EQ(stat(s.Aside("new/journal").c_str(), &info), 0);
         EXPECT_EQ(info.st_mode & 0077, 0u);
     }},
};
SAFETY_TABLE(ReportAndJournalPlaces, kReportAndJournalPlaces);

}  // namespace
