// How the journal keeps the files a run deletes: moved into it on the
// image's file system, copied into it (streamed, holes kept) on another one.
// Either way, after a whole run and after runs killed at several moments,
// undo leaves the image as it was: bytes, modes, DOS attributes, times,
// links and the registry.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/image_state.h"
#include "tests/killed_run.h"
#include "tests/launch.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FullImageState;
using testing_support::LaunchQuarn;
using testing_support::LaunchResult;
using testing_support::ScratchImage;
using testing_support::StateDifference;

// A directory on a file system other than the images' (a tmpfs), for a
// journal that must copy.
class OtherFileSystem {
public:
    OtherFileSystem() {
        char name[] = "/dev/shm/quarn-journal-XXXXXX";
        if (mkdtemp(name) != nullptr) path_ = name;
    }
    ~OtherFileSystem() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

dev_t DeviceOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_dev;
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_ino;
}

void SetTime(const std::string& path, long seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The example image, with files that are read-only, hidden or system, and
// times to the nanosecond.
void ExampleWithIdentities(const ScratchImage& image) {
    testing_support::CopyExample(image);
    const std::string app = image.HostPath("drive_c/STARNOTE/");
    chmod((app + "STARNOTE.HLP").c_str(), 0444);
    setxattr((app + "STARNOTE.EXE").c_str(), "user.DOSATTRIB", "0x2", 3, 0);
    setxattr((app + "DATA/WELCOME.SNT").c_str(), "user.DOSATTRIB", "0x6", 3, 0);
    SetTime(app + "STARNOTE.EXE", 826791961, 123456789);
    SetTime(app + "DATA/WELCOME.SNT", 826791962, 987654321);
}

// A tree of `files` files of 4 KB in directories of 50, among them
// read-only, hidden and system files and links, that a custom uninstall
// removes as a whole.
void TreeOf(const ScratchImage& image, int files) {
    testing_support::CopyExample(image);
    for (int i = 0; i < files; i++) {
        const std::string path = "drive_c/TREE/D" + std::to_string(i / 50) + "/F" + std::to_string(i) + ".DAT";
        image.Write(path, std::string(4096, static_cast<char>('a' + i % 26)));
        const std::string host = image.HostPath(path);
        SetTime(host, 826791960 + i, i * 1000 + 7);
        if (i % 7 == 0) chmod(host.c_str(), 0444);
        if (i % 11 == 0) setxattr(host.c_str(), "user.DOSATTRIB", "0x6", 3, 0);
        if (i % 50 == 1) fs::create_symlink("F" + std::to_string(i - 1) + ".DAT", host + ".LNK");
    }
    image.Write("drive_c/TREE/INSTALL.LOG", "*** Installation Started ***\r\nTitle: Tree\r\nMade Dir: C:\\TREE\r\n");
    image.Write("answers", "dialog: Custom\nselect: all\ndialog: Continue\n");
}

// Runs the launcher on `image` with a journal in `journal`, whole, or killed
// once the journal holds `killAt` change records (0: once it is described).
constexpr int kWhole = -1;
testing_support::Stopped RunLauncher(const ScratchImage& image, const std::string& arguments,
                                     const std::string& journal, int killAt = kWhole) {
    const std::string command = std::string(QUARN_LAUNCHER) + " --prefix " + image.prefix() + " --ui none --journal " +
                                journal + " " + arguments + " >/dev/null 2>&1";
    if (killAt == kWhole) {
        std::system(command.c_str());
        return testing_support::Stopped::EndedBefore;
    }
    return testing_support::RunStoppedAtRecord(command, journal, killAt);
}

const char kExample[] = "/A/S 'C:\\STARNOTE\\INSTALL.LOG'";

std::string TreeRun(const ScratchImage& image) {
    return "--no-wait --answers " + image.HostPath("answers") + " 'C:\\TREE\\INSTALL.LOG'";
}

// Where the journal is kept: beside the image, or on another file system.
struct Place {
    const char* name;
    bool other;
};

class KeptFiles : public testing::TestWithParam<Place> {
protected:
    std::string JournalIn(const ScratchImage& aside, const std::string& name) const {
        return GetParam().other ? other_.path() + "/" + name : aside.HostPath(name);
    }
    OtherFileSystem other_;
};

TEST_P(KeptFiles, AreMovedOrCopiedWithTheirIdentity) {
    ScratchImage image;
    ExampleWithIdentities(image);
    ScratchImage aside;
    const std::string journal = JournalIn(aside, "journal");
    ASSERT_EQ(DeviceOf(fs::path(journal).parent_path()) != DeviceOf(image.prefix()), GetParam().other);
    const std::string exe = image.HostPath("drive_c/STARNOTE/STARNOTE.EXE");
    const ino_t inode = InodeOf(exe);
    const auto before = FullImageState(image);
    RunLauncher(image, kExample, journal);
    ASSERT_FALSE(fs::exists(exe));
    const std::string kept = journal + "/files/c/STARNOTE/STARNOTE.EXE";
    ASSERT_TRUE(fs::exists(kept));
    // Moved, it is the same file; copied, another one with its identity.
    EXPECT_EQ(InodeOf(kept) == inode, !GetParam().other);
    // Its time goes with it (its attributes were cleared before it went).
    struct stat info {};
    ASSERT_EQ(lstat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 826791961);
    EXPECT_EQ(info.st_mtim.tv_nsec, 123456789);

    LaunchResult undone = LaunchQuarn("--undo " + journal);
    EXPECT_EQ(undone.status, 0) << undone.out;
    EXPECT_TRUE(FullImageState(image) == before) << StateDifference(before, FullImageState(image));
}

TEST_P(KeptFiles, ComeBackAfterRunsKilledAtSeveralMoments) {
    struct Case {
        const char* what;
        bool tree;
        int killAt;  // change records in the journal, or kWhole
    };
    // Moments of the runs' own progress, wherever a loaded machine puts them
    // in time: the example is paced (a progress step each 250 ms), the tree
    // of 1,500 files goes as fast as the disk does.
    const Case cases[] = {
        {"example, whole", false, kWhole},         {"example, described", false, 0},
        {"example at record 7", false, 7},         {"example at record 16", false, 16},
        {"tree, whole", true, kWhole},             {"tree, described", true, 0},
        {"tree at record 300", true, 300},         {"tree at record 1000", true, 1000},
    };
    for (const Case& c : cases) {
        ScratchImage image;
        if (c.tree) TreeOf(image, 1500);
        else ExampleWithIdentities(image);
        ScratchImage aside;
        const std::string journal = JournalIn(aside, std::string("journal-") + std::to_string(&c - cases));
        const auto before = FullImageState(image);
        const testing_support::Stopped stopped = RunLauncher(image, c.tree ? TreeRun(image) : kExample, journal, c.killAt);
        // The paced example is there at its moment; the tree may end first
        // while a loaded machine keeps the watch from looking.
        if (c.killAt != kWhole && !c.tree) {
            EXPECT_EQ(stopped, testing_support::Stopped::AtTheMoment) << c.what;
        }
        EXPECT_NE(stopped, testing_support::Stopped::TimedOut) << c.what;
        LaunchResult undone = LaunchQuarn("--undo " + journal);
        EXPECT_EQ(undone.status, 0) << c.what << "\n" << undone.out;
        EXPECT_TRUE(FullImageState(image) == before) << c.what << "\n" << StateDifference(before, FullImageState(image));
    }
}

// A 20 GB file with one page of data: kept without reading it whole (its
// copy holds only the page), and put back as it was.
TEST_P(KeptFiles, KeepAHugeSparseFileWithoutReadingItWhole) {
    ScratchImage image;
    testing_support::CopyExample(image);
    const std::string big = image.HostPath("drive_c/STARNOTE/STARNOTE.HLP");
    {
        std::ofstream out(big, std::ios::binary | std::ios::trunc);
        out.seekp((20LL << 30) - 5);
        out << "help!";
    }
    ScratchImage aside;
    const std::string journal = JournalIn(aside, "journal");
    const auto before = FullImageState(image);
    RunLauncher(image, kExample, journal);
    ASSERT_FALSE(fs::exists(big));
    struct stat kept {};
    ASSERT_EQ(lstat((journal + "/files/c/STARNOTE/STARNOTE.HLP").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_size, 20LL << 30);
    EXPECT_LT(kept.st_blocks, 1024);
    LaunchResult undone = LaunchQuarn("--undo " + journal);
    EXPECT_EQ(undone.status, 0) << undone.out;
    EXPECT_TRUE(FullImageState(image) == before) << StateDifference(before, FullImageState(image));
}

INSTANTIATE_TEST_SUITE_P(JournalPlaces, KeptFiles,
                         testing::Values(Place{"BesideTheImage", false}, Place{"OnAnotherFileSystem", true}),
                         [](const testing::TestParamInfo<Place>& place) { return std::string(place.param.name); });

// A file the journal cannot keep (its copy would pass the file size limit)
// is not deleted: its item fails, and the rest of the run goes on.
TEST(KeptFile, ThatCannotBeCopiedStaysAndItsItemFails) {
    ScratchImage image;
    testing_support::CopyExample(image);
    const std::string big = image.HostPath("drive_c/STARNOTE/STARNOTE.HLP");
    {
        std::ofstream out(big, std::ios::binary | std::ios::trunc);
        out.seekp((20LL << 30) - 5);
        out << "help!";
    }
    OtherFileSystem other;
    const std::string journal = other.path() + "/journal";
    const std::string report = other.path() + "/report.jsonl";
    LaunchResult run = testing_support::LaunchWith(
        "trap '' XFSZ; ulimit -f 4096; XDG_STATE_HOME=" + testing_support::StateHome() + " ",
        "--prefix " + image.prefix() + " --ui none --journal " + journal + " --report " + report + " " + kExample);
    EXPECT_EQ(run.status, 6) << run.out;
    EXPECT_TRUE(fs::exists(big));
    EXPECT_EQ(fs::file_size(big), 20ULL << 30);
    EXPECT_FALSE(image.Exists("drive_c/STARNOTE/STARNOTE.EXE"));
    const std::string lines = testing_support::ReadWhole(report);
    EXPECT_NE(lines.find("\"item\": \"C:\\\\STARNOTE\\\\STARNOTE.HLP\", \"result\": \"failed\""), std::string::npos)
        << lines;
}

// A power loss can take records that were not yet flushed while the files
// they moved stay moved; each such file's name in the journal says where it
// came from, and undo puts it back there.
TEST(KeptFile, WhoseRecordWasLostComesBackByItsName) {
    ScratchImage image;
    TreeOf(image, 200);
    ScratchImage aside;
    const std::string journal = aside.HostPath("journal");
    const auto before = FullImageState(image);
    RunLauncher(image, TreeRun(image), journal);
    ASSERT_FALSE(image.Exists("drive_c/TREE"));
    // Every record from the 50th on is lost.
    std::string changes = testing_support::ReadWhole(journal + "/changes");
    size_t cut = 0;
    for (int i = 0; i < 50; i++) cut = changes.find("\nchange\t", cut + 1);
    ASSERT_NE(cut, std::string::npos);
    std::ofstream(journal + "/changes", std::ios::binary | std::ios::trunc) << changes.substr(0, cut + 1);
    LaunchResult undone = LaunchQuarn("--undo " + journal);
    EXPECT_EQ(undone.status, 0) << undone.out;
    // Every file is back with its bytes and its time; a lost record's
    // attribute change and directory removal are not taken back.
    const auto now = FullImageState(image);
    int files = 0;
    for (const auto& [path, state] : before) {
        if (path.rfind("/TREE/", 0) != 0 || !S_ISREG(std::stoul(state))) continue;
        files++;
        auto found = now.find(path);
        ASSERT_NE(found, now.end()) << path;
        const auto afterMode = [](const std::string& described) {
            const size_t dos = described.find(" dos=");
            const size_t from = dos != std::string::npos ? described.find(' ', dos + 1) : described.find(' ');
            return described.substr(from);
        };
        EXPECT_TRUE(afterMode(found->second) == afterMode(state)) << path;
    }
    EXPECT_EQ(files, 201);
}

}  // namespace

namespace {

// A journal changed after its run leads undo to no file outside it: a kept
// file's name that climbs out of the journal names nothing, and a folder of
// the journal swapped for a link is not followed.
TEST(KeptFile, IsPutBackOnlyFromInsideTheJournal) {
    struct Case {
        const char* what;
        std::function<void(const std::string& journal, const ScratchImage& aside)> tamper;
    };
    const Case cases[] = {
        {"a name that climbs out",
         [](const std::string& journal, const ScratchImage&) {
             std::string changes = testing_support::ReadWhole(journal + "/changes");
             const std::string name = "files/c/STARNOTE/STARNOTE.EXE";
             changes.replace(changes.find(name), name.size(), "files/../../outside/STARNOTE.EXE");
             std::ofstream(journal + "/changes", std::ios::binary | std::ios::trunc) << changes;
         }},
        {"a folder swapped for a link",
         [](const std::string& journal, const ScratchImage& aside) {
             fs::rename(journal + "/files/c/STARNOTE", aside.HostPath("moved-aside"));
             fs::create_symlink(aside.HostPath("outside"), journal + "/files/c/STARNOTE");
         }},
    };
    for (const Case& c : cases) {
        ScratchImage image;
        testing_support::CopyExample(image);
        const std::string exe = image.Read("drive_c/STARNOTE/STARNOTE.EXE");
        ScratchImage aside;
        aside.Write("outside/STARNOTE.EXE", "planted");
        const std::string journal = aside.HostPath("journal");
        RunLauncher(image, kExample, journal);
        c.tamper(journal, aside);
        testing_support::LaunchQuarn("--undo " + journal);
        EXPECT_EQ(aside.Read("outside/STARNOTE.EXE"), "planted") << c.what;
        if (image.Exists("drive_c/STARNOTE/STARNOTE.EXE")) {
            EXPECT_EQ(image.Read("drive_c/STARNOTE/STARNOTE.EXE"), exe) << c.what;
        }
    }
}

}  // namespace
