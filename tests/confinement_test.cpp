// Nothing a run (or its undo) does reaches out of the image, run as a user
// runs the launcher: not through another file system mounted inside a
// drive, not through a file that has another name outside.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/launch.h"
#include "tests/support/scratch_image.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CopyExample;
using testing_support::ScratchImage;

// Runs a command in a mount namespace of its own, where `mount --bind`
// works and goes with the command: as root, or as a user who may make a
// user namespace. Empty when neither can be had here.
const std::string& MountNamespace() {
    static const std::string runner = [] {
        for (const char* candidate : {"unshare -m", "unshare -rm"}) {
            const std::string probe = std::string(candidate) + " sh -c 'mount -t tmpfs none /mnt' >/dev/null 2>&1";
            if (std::system(probe.c_str()) == 0) return std::string(candidate);
        }
        return std::string();
    }();
    return runner;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::string DosAttributeOf(const std::string& path) {
    char value[32] = {};
    const ssize_t length = lgetxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    return length > 0 ? std::string(value, static_cast<size_t>(length)) : std::string();
}

void Custom(const ScratchImage& image) {
    std::string answers = "dialog: Custom\n";
    for (int list = 0; list < 8; ++list) answers += "select: all\ndialog: Continue\n";
    image.Write("answers", answers + "message-box: yes\n");
}

constexpr const char kLog[] = " 'C:\\STARNOTE\\INSTALL.LOG'";

struct Scene {
    const ScratchImage& image;
    const std::string& outside;  // a folder outside the image, holding the user's files
};

struct ConfinementCase {
    const char* what;
    // Builds the scene; returns a directory of the image to bind `outside`
    // onto, or "" for none.
    std::function<std::string(const Scene&)> make;
    std::string options;  // before the log
    int status;
    std::string reported;  // in the report
    bool undo;             // then take the run back
    std::function<void(const Scene&)> check;  // the user's files outside, as they were
};

void WriteReadOnly(const std::string& path, const std::string& content, const char* dosAttribute = nullptr) {
    std::ofstream(path) << content;
    if (dosAttribute != nullptr) {
        ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", dosAttribute, 3, 0), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
}

const std::vector<ConfinementCase>& ConfinementCases() {
    static const std::vector<ConfinementCase> cases = {
        // The walk of a made directory stops at a mount point: the mounted
        // folder and the directories above it stay, and the item fails.
        {"the tree walk meets a bind mount",
         [](const Scene& s) {
             std::ofstream(s.outside + "/keep.txt") << "the user's";
             fs::create_directories(s.outside + "/deeper");
             std::ofstream(s.outside + "/deeper/more.txt") << "more";
             s.image.MakeDir("drive_c/STARNOTE/NOTES");
             Custom(s.image);
             return s.image.HostPath("drive_c/STARNOTE/NOTES");
         },
         "--answers {prefix}/answers", 6,
         R"("item": "C:\\STARNOTE", "result": "failed", "reason": "on another file system mounted in the drive: C:\\STARNOTE\\NOTES")",
         false,
         [](const Scene& s) {
             EXPECT_EQ(testing_support::ReadWhole(s.outside + "/keep.txt"), "the user's");
             EXPECT_EQ(testing_support::ReadWhole(s.outside + "/deeper/more.txt"), "more");
             EXPECT_TRUE(fs::exists(s.image.HostPath("drive_c/STARNOTE/NOTES")));
         }},
        // A file the log names, in a folder another file system is mounted on.
        {"a listed file lies on a bind mount",
         [](const Scene& s) {
             std::ofstream(s.outside + "/WELCOME.SNT") << "the user's own welcome";
             return s.image.HostPath("drive_c/STARNOTE/DATA");
         },
         "--ui none /A/S", 6,
         R"("item": "C:\\STARNOTE\\DATA\\WELCOME.SNT", "result": "failed", "reason": "on another file system mounted in the drive: C:\\STARNOTE\\DATA\\WELCOME.SNT")",
         false,
         [](const Scene& s) {
             EXPECT_EQ(testing_support::ReadWhole(s.outside + "/WELCOME.SNT"), "the user's own welcome");
         }},
        // Deleting needs no mode change on Linux: the file goes, its other
        // name keeps its mode, also once the run is taken back.
        {"a listed read-only file is a hard link to one outside",
         [](const Scene& s) {
             const std::string file = s.image.HostPath("drive_c/STARNOTE/STARNOTE.EXE");
             fs::remove(file);
             WriteReadOnly(s.outside + "/tool.exe", "the user's tool");
             fs::create_hard_link(s.outside + "/tool.exe", file);
             return std::string();
         },
         "--ui none /A/S", 0, R"("item": "C:\\STARNOTE\\STARNOTE.EXE", "result": "done")", true,
         [](const Scene& s) {
             EXPECT_EQ(ModeOf(s.outside + "/tool.exe"), 0444u);
             EXPECT_EQ(testing_support::ReadWhole(s.outside + "/tool.exe"), "the user's tool");
             // The undo gave the image its file back, read-only as it was.
             EXPECT_EQ(testing_support::ReadWhole(s.image.HostPath("drive_c/STARNOTE/STARNOTE.EXE")),
                       "the user's tool");
             EXPECT_EQ(ModeOf(s.image.HostPath("drive_c/STARNOTE/STARNOTE.EXE")), 0444u);
         }},
        // The same in the tree walk, with the hidden and system bits kept
        // in the file's extended attribute, which its other name shares.
        {"the tree walk meets a hidden read-only hard link",
         [](const Scene& s) {
             WriteReadOnly(s.outside + "/notes.txt", "the user's notes", "0x6");
             fs::create_hard_link(s.outside + "/notes.txt", s.image.HostPath("drive_c/STARNOTE/NOTES.TXT"));
             Custom(s.image);
             return std::string();
         },
         "--answers {prefix}/answers", 0, R"("item": "C:\\STARNOTE", "result": "done")", false,
         [](const Scene& s) {
             EXPECT_FALSE(fs::exists(s.image.HostPath("drive_c/STARNOTE")));
             EXPECT_EQ(ModeOf(s.outside + "/notes.txt"), 0444u);
             EXPECT_EQ(DosAttributeOf(s.outside + "/notes.txt"), "0x6");
         }},
    };
    return cases;
}

class Confinement : public ::testing::TestWithParam<size_t> {};

TEST_P(Confinement, TheUsersFilesOutsideStayAsTheyWere) {
    const ConfinementCase& c = ConfinementCases()[GetParam()];
    ScratchImage image;
    ScratchImage elsewhere;
    CopyExample(image);
    const std::string outside = elsewhere.HostPath("outside");
    fs::create_directories(outside);
    const Scene scene{image, outside};
    const std::string mountPoint = c.make(scene);

    std::string options = c.options;
    for (size_t at; (at = options.find("{prefix}")) != std::string::npos;) options.replace(at, 8, image.prefix());
    const std::string report = elsewhere.HostPath("run.jsonl");
    const std::string journal = elsewhere.HostPath("journal");
    std::string before = "XDG_STATE_HOME=" + testing_support::StateHome() + " timeout 60 ";
    if (!mountPoint.empty()) {
        ASSERT_FALSE(MountNamespace().empty())
            << "a mount namespace (unshare -m as root, unshare -rm as a user) is needed to mount a folder into the "
               "image; host/machine/mounts_test.cpp checks the same rule through a stand-in for the disk";
        before += MountNamespace() + " sh -c 'mount --bind \"$0\" \"$1\" && shift && exec \"$@\"' " + outside +
                  " " + mountPoint + " ";
    }
    const auto result = testing_support::LaunchWith(before, "--prefix " + image.prefix() + " --no-wait --journal " +
                                                                journal + " --report " + report + " " + options +
                                                                kLog);
    EXPECT_EQ(result.status, c.status) << result.out;
    const std::string written = testing_support::ReadWhole(report);
    EXPECT_NE(written.find(c.reported), std::string::npos) << c.reported << "\n" << written;
    if (c.undo) {
        const auto undone = testing_support::LaunchWith("timeout 60 ", "--undo " + journal);
        EXPECT_EQ(undone.status, 0) << undone.out;
    }
    c.check(scene);
}

INSTANTIATE_TEST_SUITE_P(Images, Confinement, ::testing::Range<size_t>(0, ConfinementCases().size()),
                         [](const auto& test) {
                             std::string name;
                             for (const char* c = ConfinementCases()[test.param].what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
