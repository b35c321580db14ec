// Taking a run back from its journal: after a whole run and after runs
// killed at several moments, on each host, the image is as it was before
// (the registry's key times aside); a change the image no longer allows to
// take back is said and skipped; an interrupted run can be finished.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/machine/registry.h"
#include "tests/image_state.h"
#include "tests/killed_run.h"
#include "tests/launch.h"
#include "tests/registry_helpers.h"

namespace {

using testing_support::LaunchQuarn;
using testing_support::LaunchResult;
using testing_support::ScratchImage;

const char kLog[] = " /A/S 'C:\\STARNOTE\\INSTALL.LOG'";

// What must come back: under drive_c every name, its bytes, mode, DOS
// attribute, link target and (for files, when asked) time; every registry
// key and value.
std::map<std::string, std::string> ImageState(const ScratchImage& image, bool withTimes = true) {
    std::map<std::string, std::string> state;
    const std::string drive = image.HostPath("drive_c");
    for (auto walk = std::filesystem::recursive_directory_iterator(drive);
         walk != std::filesystem::recursive_directory_iterator(); ++walk) {
        const std::string path = walk->path().string();
        struct stat info {};
        lstat(path.c_str(), &info);
        std::string described = std::to_string(info.st_mode);
        char attribute[64] = {};
        const ssize_t length = lgetxattr(path.c_str(), "user.DOSATTRIB", attribute, sizeof attribute - 1);
        if (length > 0) described += " dos=" + std::string(attribute, static_cast<size_t>(length));
        if (S_ISLNK(info.st_mode)) described += " -> " + std::filesystem::read_symlink(walk->path()).string();
        if (S_ISREG(info.st_mode))
            described += (withTimes ? " " + std::to_string(info.st_mtim.tv_sec) : std::string()) + " " +
                         testing_support::ReadWhole(path);
        state[path.substr(drive.size())] = described;
    }
    testing_support::DumpRegistry(image, &state);
    return state;
}

// The entries in which two states differ, one a line, for a failure's message.
std::string Difference(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    return testing_support::StateDifference(a, b);
}

// Runs the example's automatic uninstall, killed after `killAfter` seconds
// (0: not killed), journalling into `journal`.
void RunExample(const ScratchImage& image, const std::string& host, const std::string& journal, double killAfter) {
    std::string command = std::string(QUARN_LAUNCHER) + " --prefix " + image.prefix() + " --host " + host +
                          " --journal " + journal + kLog + " >/dev/null 2>&1";
    if (killAfter > 0)
        command += " & pid=$!; sleep " + std::to_string(killAfter) + "; kill -9 $pid; wait $pid";
    std::system(command.c_str());
}

class Undo : public testing::TestWithParam<const char*> {};

TEST_P(Undo, TakesAWholeRunBack) {
    ScratchImage image;
    testing_support::CopyExample(image);
    ScratchImage aside;
    const std::string journal = aside.HostPath("journal");
    const auto before = ImageState(image);
    RunExample(image, GetParam(), journal, 0);
    ASSERT_NE(ImageState(image), before);
    LaunchResult undone = LaunchQuarn("--undo " + journal);
    EXPECT_EQ(undone.status, 0) << undone.out;
    EXPECT_TRUE(ImageState(image) == before) << Difference(before, ImageState(image));
}

TEST_P(Undo, TakesKilledRunsBack) {
    for (double killAfter : {0.3, 1.4, 2.7}) {
        ScratchImage image;
        testing_support::CopyExample(image);
        ScratchImage aside;
        const std::string journal = aside.HostPath("journal");
        const auto before = ImageState(image);
        RunExample(image, GetParam(), journal, killAfter);
        // Killed before its journal was described (a slow build), the run
        // has changed nothing: there is nothing to take back.
        if (std::filesystem::exists(journal + "/run")) {
            LaunchResult undone = LaunchQuarn("--undo " + journal);
            EXPECT_EQ(undone.status, 0) << "killed after " << killAfter << " s\n" << undone.out;
        }
        EXPECT_TRUE(ImageState(image) == before)
            << "killed after " << killAfter << " s\n" << Difference(before, ImageState(image));
    }
}

// Hives and INI files are written back once a phase: a run killed before a
// write-back leaves those it rewrites as they were while its journal holds their
// changes (the same value or file changed more than once among them). The
// undo then finds those changes never made and still takes the rest back.
TEST_P(Undo, TakesARunKilledBeforeItsWriteBacksBack) {
    ScratchImage image;
    testing_support::CopyExample(image);
    ScratchImage aside;
    const std::string journal = aside.HostPath("journal");
    const auto before = ImageState(image, false);
    std::map<std::string, std::string> unwritten;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(image.prefix())) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".reg" || ext == ".ini" || ext == ".INI"))
            unwritten[entry.path().string()] = testing_support::ReadWhole(entry.path().string());
    }
    ASSERT_FALSE(unwritten.empty());
    RunExample(image, GetParam(), journal, 0);
    for (const auto& [path, content] : unwritten) {
        if (!std::filesystem::exists(path)) continue;  // deleted, not rewritten
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    LaunchResult undone = LaunchQuarn("--undo " + journal);
    EXPECT_EQ(undone.status, 0) << undone.out;
    EXPECT_TRUE(ImageState(image, false) == before) << Difference(before, ImageState(image, false));
}

// A value the run changed twice in one phase, killed before the phase's
// write-back: the hive still holds the value from before the run, which is
// neither the state after the newer change nor the one before it. Undo sees
// that neither change reached the disk and leaves the value as it is.
TEST(Undo, TakesBackAValueChangedTwiceThatNeverReachedTheDisk) {
    ScratchImage image;
    testing_support::CopyExample(image);
    image.Write("system.reg", image.Read("system.reg") + "\n[Software\\\\Twice] 1798200000\n#time=1dd949f60d18d6c\n\"V\"=\"now\"\n");
    std::string log = "*** Installation Started ***\r\nTitle: Twice\r\n";
    for (const char* old : {"first", "second"})
        log += std::string("RegDB Key: Software\\Twice\r\nRegDB Val: now\r\nRegDB Name: V\r\nRegDB Type: 0\r\n"
                           "RegDB Root: 2\r\nRegDB Old: ") + old + "\r\n";
    image.Write("drive_c/TWICE/INSTALL.LOG", log);
    const std::string hive = image.Read("system.reg");
    ScratchImage aside;
    const std::string journal = aside.HostPath("journal");
    LaunchResult run = LaunchQuarn("--prefix " + image.prefix() + " --ui none --no-wait --journal " + journal +
                                   " /A/S 'C:\\TWICE\\INSTALL.LOG'");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_NE(image.Read("system.reg").find("\"V\"=\"second\""), std::string::npos);
    image.Write("system.reg", hive);
    LaunchResult undone = LaunchQuarn("--undo " + journal);
    EXPECT_EQ(undone.status, 0) << undone.out;
    EXPECT_NE(image.Read("system.reg").find("\"V\"=\"now\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EachHost, Undo, testing::Values("win31", "winnt", "win95"));

// A run killed between writing an INI file's new text and putting it in
// place leaves the temporary file beside it; the undo takes that away too.
TEST(Undo, RemovesAWriteLeftHalfDone) {
    ScratchImage image;
    testing_support::CopyExample(image);
    ScratchImage aside;
    const std::string journal = aside.HostPath("journal");
    const auto before = ImageState(image);
    RunExample(image, "win95", journal, 0);
    image.Write("drive_c/windows/.quarn-write-Ab12Cd", "[Fonts]\r\n");
    LaunchResult undone = LaunchQuarn("--undo " + journal);
    EXPECT_EQ(undone.status, 0) << undone.out;
    EXPECT_TRUE(ImageState(image) == before) << Difference(before, ImageState(image));
}

TEST(Undo, LeavesAFileMadeAgainSinceAsItIs) {
    ScratchImage image;
    testing_support::CopyExample(image);
    ScratchImage aside;
    const std::string journal = aside.HostPath("journal");
    RunExample(image, "win95", journal, 0);
    image.Write("drive_c/STARNOTE/STARNOTE.EXE", "a newer program");
    LaunchResult undone = LaunchQuarn("--undo " + journal);
    EXPECT_EQ(undone.status, 6) << undone.out;
    EXPECT_NE(undone.out.find("not taken back: delete-file C:\\STARNOTE\\STARNOTE.EXE: it was made again since"),
              std::string::npos)
        << undone.out;
    EXPECT_EQ(image.Read("drive_c/STARNOTE/STARNOTE.EXE"), "a newer program");
    // Everything else came back.
    EXPECT_TRUE(image.Exists("drive_c/STARNOTE/STARNOTE.HLP"));
    EXPECT_TRUE(image.Exists("drive_c/windows/system/STARSANS.FOT"));
}

TEST(Undo, LeavesAValueChangedSinceAndTakesTheOthersOfItsKeyBack) {
    ScratchImage image;
    testing_support::CopyExample(image);
    ScratchImage aside;
    const std::string journal = aside.HostPath("journal");
    RunExample(image, "win95", journal, 0);
    const std::string key = testing_support::kSharedDlls;
    {
        host::Registry registry(image.prefix());
        host::RegistryKey shared;
        ASSERT_EQ(registry.OpenKey(host::Registry::Root(host::RegistryRoot::LocalMachine), key, &shared), host::kRegOk);
        // The last count of the shared font, gone with the run, is made again.
        ASSERT_EQ(registry.SetValue(shared, "C:\\WINDOWS\\SYSTEM\\STARSANS.FOT", host::kRegTypeDword,
                                    std::string("\x05\0\0\0", 4)),
                  host::kRegOk);
    }
    LaunchResult undone = LaunchQuarn("--undo " + journal);
    EXPECT_EQ(undone.status, 6) << undone.out;
    host::Registry registry(image.prefix());
    host::RegistryKey shared;
    ASSERT_EQ(registry.OpenKey(host::Registry::Root(host::RegistryRoot::LocalMachine), key, &shared), host::kRegOk);
    std::string data;
    uint32_t type = 0;
    ASSERT_EQ(registry.QueryValue(shared, "C:\\WINDOWS\\SYSTEM\\STARSANS.FOT", &type, &data), host::kRegOk);
    EXPECT_EQ(data, std::string("\x05\0\0\0", 4));
    // The other count of the same key, released earlier in the run, comes back.
    ASSERT_EQ(registry.QueryValue(shared, "C:\\WINDOWS\\SYSTEM\\STARCTL.DLL", &type, &data), host::kRegOk);
    EXPECT_EQ(data, std::string("\x02\0\0\0", 4));
}

// Stopped at moments of its paced progress: before its first change (it
// kept no log then), with a shared file taken away while its count's change
// waits for the phase's write-back, and once the INI files were rewritten.
// A dry run of each resume foretells what it removes.
TEST(Resume, FinishesAKilledRunAsAWholeRunEnds) {
    ScratchImage whole;
    testing_support::CopyExample(whole);
    ScratchImage aside;
    RunExample(whole, "win95", aside.HostPath("whole"), 0);
    // The files the two runs rewrite have the times of their own run.
    const auto expected = ImageState(whole, false);

    for (int records : {0, 7, 12}) {
        ScratchImage image;
        testing_support::CopyExample(image);
        const std::string journal = aside.HostPath("killed-" + std::to_string(records));
        const std::string run = std::string(QUARN_LAUNCHER) + " --prefix " + image.prefix() +
                                " --host win95 --journal " + journal + kLog + " >/dev/null 2>&1";
        ASSERT_EQ(testing_support::RunStoppedAtRecord(run, journal, records), testing_support::Stopped::AtTheMoment)
            << records;
        // Killed while it wrote win.ini back, a run leaves the new text under
        // a temporary name; whether the kill met that moment is left to chance
        // no more.
        if (records == 12) image.Write("drive_c/windows/.quarn-write-Ab12Cd", "[Fonts]\r\n");
        // Killed before its first change, a run's journal may name the log
        // without holding its copy yet (a resume's names it from the start).
        if (records == 0) {
            std::filesystem::remove(journal + "/INSTALL.LOG");
            std::ofstream(journal + "/run", std::ios::app) << "log=C:\\\\STARNOTE\\\\INSTALL.LOG\n";
        }
        // A dry run of the resume changes nothing and foretells it.
        const auto stopped = ImageState(image, false);
        LaunchResult foretold = LaunchQuarn("--dry-run --resume " + journal + " --no-wait");
        EXPECT_EQ(foretold.status, 0) << "stopped at record " << records << "\n" << foretold.out;
        EXPECT_TRUE(ImageState(image, false) == stopped) << "stopped at record " << records;
        LaunchResult resumed = LaunchQuarn("--resume " + journal + " --no-wait --journal " +
                                           aside.HostPath("resumed-" + std::to_string(records)));
        EXPECT_EQ(resumed.status, 0) << "stopped at record " << records << "\n" << resumed.out;
        const size_t said = resumed.out.rfind("removed ");
        ASSERT_NE(said, std::string::npos) << resumed.out;
        const std::string figures = resumed.out.substr(said + 8, resumed.out.find(';', said) - said - 8);
        EXPECT_NE(foretold.out.find("would remove " + figures + ";"), std::string::npos)
            << "stopped at record " << records << "\n" << foretold.out << resumed.out;
        EXPECT_TRUE(ImageState(image, false) == expected)
            << "stopped at record " << records << "\n" << Difference(expected, ImageState(image, false));
    }
}

}  // namespace

namespace {

TEST(History, ListsThePrefixsRunsWithTheirState) {
    ScratchImage image;
    testing_support::CopyExample(image);
    ScratchImage other;
    ASSERT_EQ(LaunchQuarn("--prefix " + image.prefix() + kLog).status, 0);
    // A run that changed nothing keeps no journal.
    ASSERT_EQ(LaunchQuarn("--prefix " + other.prefix() + " --ui none /A 'C:\\NONE\\INSTALL.LOG'").status, 1);
    LaunchResult history = LaunchQuarn("--prefix " + image.prefix() + " --history");
    EXPECT_EQ(history.status, 0) << history.out;
    EXPECT_NE(history.out.find("\tC:\\STARNOTE\\INSTALL.LOG\tStarling Notes 1.2\tdone\tnot undone\t"),
              std::string::npos)
        << history.out;
    EXPECT_EQ(LaunchQuarn("--prefix " + other.prefix() + " --history").out, "");
    const std::string directory = history.out.substr(history.out.rfind('\t') + 1, history.out.size() - history.out.rfind('\t') - 2);
    EXPECT_EQ(LaunchQuarn("--undo " + directory).status, 0);
    EXPECT_EQ(LaunchQuarn("--undo " + directory).status, 2);
    EXPECT_NE(LaunchQuarn("--prefix " + image.prefix() + " --history").out.find("\tdone\tundone\t"), std::string::npos);
    EXPECT_TRUE(image.Exists("drive_c/STARNOTE/INSTALL.LOG"));
}

}  // namespace
