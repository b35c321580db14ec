// What the launcher is given besides the log (the report's file, the
// journal's directory, a journal to undo or resume) is checked like the
// image itself: played as a careless user or an attacker would, none of it
// hangs a run, overwrites a file that is not the run's own, or reaches
// another image. One table of cases for each kind of mistake.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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
    std::map<std::string, std::string> kept;  // a disk state the case must find again
    pid_t background = -1;                    // a launcher the case left running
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
    return "--prefix " + scene.Prefix() + " --no-wait " + options + " " + kSilentRun;
}

void MakeFifo(const std::string& path) {
    fs::remove_all(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

// Starts `command` under the shell and goes on while it runs.
pid_t StartInBackground(const std::string& command) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits until `path` exists (a launcher has got as far as its journal).
void AwaitFile(const std::string& path) {
    for (int i = 0; i < 3000 && !fs::exists(path); i++) usleep(10000);
    ASSERT_TRUE(fs::exists(path)) << path;
}

void RunCase(const SafetyCase& one) {
    Scene scene;
    testing_support::CopyExample(scene.image);
    const std::string arguments = one.arrange(scene);
    const auto before = testing_support::DiskState(scene.Prefix());
    const Result result = Launch(arguments);
    EXPECT_EQ(result.status, one.status) << arguments << "\n" << result.out;
    EXPECT_NE(result.out.find(one.says), std::string::npos) << one.says << "\n" << result.out;
    // A refused run changes nothing in the image (that another is not changing).
    if (one.status == 2 && scene.background < 0) {
        EXPECT_TRUE(testing_support::DiskState(scene.Prefix()) == before);
    }
    if (one.check) one.check(scene, result);
    if (scene.background > 0) waitpid(scene.background, nullptr, 0);  // when the check has not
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

// Runs the example's silent uninstall to its end, journalled in `journal`.
void RunToTheEnd(const Scene& s, const std::string& options, const std::string& journal) {
    const Result run = Launch(Run(s, options + " --journal " + s.Aside(journal)));
    ASSERT_TRUE(run.status == 0 || run.status == 6) << run.out;
}

const char kSharedFont[] = "drive_c/windows/system/STARSANS.FOT";

// Undo and resume act as their run did, on its image only, one at a time.
const std::vector<SafetyCase> kEarlierRuns = {
    {"resume keeps what the run's --shared keep kept",
     [](Scene& s) {
         RunToTheEnd(s, "--shared keep", "run");
         return "--resume " + s.Aside("run") + " --no-wait --journal " + s.Aside("resumed");
     },
     0, "kept",
     [](const Scene& s, const Result&) { EXPECT_TRUE(s.image.Exists(kSharedFont)); }},
    {"undo reaches the drive the run was allowed",
     [](Scene& s) {
         fs::rename(s.image.HostPath("drive_c"), s.Aside("outside_c"));
         fs::create_directory_symlink(s.Aside("outside_c"), s.image.HostPath("drive_c"));
         RunToTheEnd(s, "--allow-drive " + s.Aside("outside_c"), "run");
         return "--undo " + s.Aside("run");
     },
     0, "took back the run",
     [](const Scene& s, const Result&) { EXPECT_TRUE(s.aside.Exists("outside_c/STARNOTE/STARNOTE.EXE")); }},
    {"undo of one image's journal on another image",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         fs::create_directory(s.Aside("other"));
         fs::copy(testing_support::SourceDir() + "/examples/machine", s.Aside("other"), fs::copy_options::recursive);
         s.kept = testing_support::DiskState(s.Aside("other"));
         return "--undo " + s.Aside("run") + " --prefix " + s.Aside("other");
     },
     2, "is of the machine image",
     [](const Scene& s, const Result&) {
         EXPECT_TRUE(testing_support::DiskState(s.Aside("other")) == s.kept);
         // Refused, it can still be taken back where it ran.
         const Result again = Launch("--undo " + s.Aside("run"));
         EXPECT_EQ(again.status, 0) << again.out;
         EXPECT_TRUE(s.image.Exists("drive_c/STARNOTE/STARNOTE.EXE"));
     }},
    {"undo while its run still goes on",
     [](Scene& s) {
         // Paced, the run takes some seconds.
         s.background = StartInBackground(std::string(QUARN_LAUNCHER) + " --prefix " + s.Prefix() + " --journal " +
                                          s.Aside("run") + " " + kSilentRun + " >/dev/null 2>&1");
         AwaitFile(s.Aside("run/run"));
         return "--undo " + s.Aside("run");
     },
     2, "another quarn-uninstall is at work on the machine image",
     [](const Scene& s, const Result&) {
         // The run ends as a whole run does, and nothing of it was taken back.
         waitpid(s.background, nullptr, 0);
         EXPECT_FALSE(s.image.Exists("drive_c/STARNOTE"));
         EXPECT_FALSE(s.aside.Exists("run/undone"));
     }},
    {"a Wine server that starts during the run",
     [](Scene& s) {
         s.kept["system.reg"] = s.image.Read("system.reg");
         s.kept["user.reg"] = s.image.Read("user.reg");
         struct stat prefix {};
         stat(s.Prefix().c_str(), &prefix);
         char server[64];
         std::snprintf(server, sizeof server, "server-%llx-%llx", static_cast<unsigned long long>(prefix.st_dev),
                       static_cast<unsigned long long>(prefix.st_ino));
         s.kept["server"] = "/tmp/.wine-" + std::to_string(getuid()) + "/" + server;
         // Once the run has begun (its journal is there), a server comes up for the image.
         const std::string journal = s.Aside("run/run"), socketPath = s.kept["server"] + "/socket";
         s.background = fork();
         if (s.background == 0) {
             for (int i = 0; i < 3000 && access(journal.c_str(), F_OK) != 0; i++) usleep(1000);
             fs::create_directories(fs::path(socketPath).parent_path());
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address = {};
             address.sun_family = AF_UNIX;
             std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
             if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) _exit(1);
             sleep(60);
             _exit(0);
         }
         // Paced, so that the hives are written well after the server came.
         return "--prefix " + s.Prefix() + " --journal " + s.Aside("run") + " " + kSilentRun;
     },
     6, "a Wine server has started for",
     [](const Scene& s, const Result&) {
         kill(s.background, SIGKILL);
         waitpid(s.background, nullptr, 0);
         std::error_code ignored;
         fs::remove_all(s.kept.at("server"), ignored);
         EXPECT_EQ(s.image.Read("system.reg"), s.kept.at("system.reg"));
         EXPECT_EQ(s.image.Read("user.reg"), s.kept.at("user.reg"));
     }},
    {"an option that does nothing with undo",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         return "--undo " + s.Aside("run") + " --shared remove";
     },
     2, "--shared does nothing with --undo", nullptr},
    {"resume answering Yes after a run that kept shared files",
     [](Scene& s) {
         RunToTheEnd(s, "--shared keep", "run");
         return "--resume " + s.Aside("run") + " -y";
     },
     2, "had --shared keep", nullptr},
    {"resume on another host than its run",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         return "--resume " + s.Aside("run") + " --host win31";
     },
     2, "had --host win95", nullptr},
};
SAFETY_TABLE(EarlierRuns, kEarlierRuns);

// A journal kept where --history finds it.
std::string ListedJournal(const Scene& s) {
    const std::string root = testing_support::StateHome() + "/quarn-uninstall";
    fs::create_directories(root);
    return root + "/" + fs::path(s.aside.prefix()).filename().string();
}

void Append(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// Journals changed after their run: each is read as damaged, or read only as
// far as it needs, and leads nothing outside the image.
const std::vector<SafetyCase> kTamperedJournals = {
    {"a recorded path ending in dot dot",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         // Taken back by path, it would make the prefix itself mode 000.
         Append(s.Aside("run/changes"), "change\t99\tset-attributes\tC:\\X\t" + s.Prefix() +
                                            "/drive_c/..\t\t1\t16384\t0\t\t\t0\t0\t0\t0\t0\ndone\t99\t0\n");
         return "--undo " + s.Aside("run");
     },
     2, "cannot read the journal",
     [](const Scene& s, const Result&) {
         struct stat info {};
         ASSERT_EQ(stat(s.Prefix().c_str(), &info), 0);
         EXPECT_NE(info.st_mode & 07777, 0u);
     }},
    {"the journal's log is a link to another file",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         s.aside.Write("secret.txt", "not the log");
         fs::remove(s.Aside("run/INSTALL.LOG"));
         fs::create_symlink(s.Aside("secret.txt"), s.Aside("run/INSTALL.LOG"));
         return "--resume " + s.Aside("run") + " --no-wait";
     },
     2, "is a symbolic link",
     [](const Scene& s, const Result&) { EXPECT_FALSE(s.image.Exists("drive_c/STARNOTE/INSTALL.LOG")); }},
    {"history with a FIFO as a journal's records",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         fs::rename(s.Aside("run"), ListedJournal(s));
         MakeFifo(ListedJournal(s) + "/changes");
         return "--history --prefix " + s.Prefix();
     },
     0, "Starling Notes 1.2",
     [](const Scene& s, const Result&) { fs::remove_all(ListedJournal(s)); }},
    {"history with endless zeros as a journal's records",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         fs::rename(s.Aside("run"), ListedJournal(s));
         fs::remove(ListedJournal(s) + "/changes");
         fs::create_symlink("/dev/zero", ListedJournal(s) + "/changes");
         return "--history --prefix " + s.Prefix();
     },
     0, "Starling Notes 1.2",
     [](const Scene& s, const Result&) { fs::remove_all(ListedJournal(s)); }},
    {"undo with endless zeros as the records",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         fs::remove(s.Aside("run/changes"));
         fs::create_symlink("/dev/zero", s.Aside("run/changes"));
         return "--undo " + s.Aside("run");
     },
     2, "cannot read the journal", nullptr},
};
SAFETY_TABLE(TamperedJournals, kTamperedJournals);

// How an undo goes: through handles on the directories it writes in, as a
// dry run when asked, with a report when asked, and again after it was cut
// short or refused a change.
const std::vector<SafetyCase> kTakingBack = {
    {"undo through a directory that became a link",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         // The program's folder, gone with the run, is now a link to the Windows directory.
         fs::create_directory_symlink("windows", s.image.HostPath("drive_c/STARNOTE"));
         return "--undo " + s.Aside("run");
     },
     6, "a directory on its way is a link now",
     [](const Scene& s, const Result&) {
         EXPECT_FALSE(s.image.Exists("drive_c/windows/STARNOTE.EXE"));
         EXPECT_TRUE(fs::is_symlink(s.image.HostPath("drive_c/STARNOTE")));
     }},
    {"a dry run of an undo changes nothing",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         return "--dry-run --undo " + s.Aside("run");
     },
     0, "delete-file C:\\STARNOTE\\STARNOTE.EXE: put back",
     [](const Scene& s, const Result& r) {
         EXPECT_NE(r.out.find("would take back the run of"), std::string::npos) << r.out;
         EXPECT_FALSE(s.image.Exists("drive_c/STARNOTE"));
         // Nothing was taken back, so all of it still can be.
         const Result undo = Launch("--undo " + s.Aside("run"));
         EXPECT_EQ(undo.status, 0) << undo.out;
         EXPECT_TRUE(s.image.Exists("drive_c/STARNOTE/STARNOTE.EXE"));
     }},
    {"an undo writes the report it is asked for",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         return "--undo " + s.Aside("run") + " --report " + s.Aside("undo.jsonl");
     },
     0, "report: ",
     [](const Scene& s, const Result&) {
         const std::string report = s.aside.Read("undo.jsonl");
         EXPECT_NE(report.find("{\"phase\": \"undo\", \"change\": \"delete-file\", \"item\": "
                               "\"C:\\\\STARNOTE\\\\STARNOTE.EXE\", \"result\": \"done\""),
                   std::string::npos)
             << report;
         EXPECT_NE(report.find("\"skipped\": 0}}"), std::string::npos) << report;
     }},
    {"an undo refused a change can be tried again",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         s.image.Write("drive_c/STARNOTE/STARNOTE.EXE", "a newer program");
         const Result first = Launch("--undo " + s.Aside("run"));
         EXPECT_EQ(first.status, 6) << first.out;
         fs::remove(s.image.HostPath("drive_c/STARNOTE/STARNOTE.EXE"));
         return "--undo " + s.Aside("run");
     },
     0, "1 change taken back, ",
     [](const Scene& s, const Result& r) {
         EXPECT_EQ(r.out.find("made again since"), std::string::npos) << r.out;
         EXPECT_TRUE(s.image.Exists("drive_c/STARNOTE/STARNOTE.EXE"));
         EXPECT_TRUE(s.aside.Exists("run/undone"));
     }},
    {"a killed undo leaves no temporary file for good",
     [](Scene& s) {
         RunToTheEnd(s, "", "run");
         s.image.Write("drive_c/windows/.quarn-undo-Ab12Cd", "[Fonts]\r\n");
         return "--undo " + s.Aside("run");
     },
     0, "took back the run",
     [](const Scene& s, const Result&) { EXPECT_FALSE(s.image.Exists("drive_c/windows/.quarn-undo-Ab12Cd")); }},
};
SAFETY_TABLE(TakingBack, kTakingBack);

}  // namespace
