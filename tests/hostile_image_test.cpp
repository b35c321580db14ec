// Damaged or hostile machine images, run as a user runs the launcher: none
// of them hangs the run, leads it outside the image, or lets it undo half an
// installation and report success.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cstdio>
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
using testing_support::CopyExample;

// A hang is a failure, not a stuck suite: the run is stopped after a minute
// (status 124).
Result Launch(const std::string& arguments) { return testing_support::LaunchWith("timeout 60 ", arguments); }

// A path can be replaced whatever it held before: mkfifo fails when the name exists, so the old
// entry goes first. Opening a FIFO for reading blocks until a writer comes, and no test opens one
// for writing, so a launcher that simply opened it would wait until the time limit.
void MakeFifo(const std::string& path) {
    fs::remove_all(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

// Relative to the image's root, as HostPath takes it.
constexpr const char kStartMenu[] =
    "drive_c/users/user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs";
constexpr const char kSilentRun[] = "--ui none /A/S 'C:\\STARNOTE\\INSTALL.LOG'";

// One kind of damage and the outcome it must have. `make` runs after the example is copied and
// before the launcher starts. Status 2 is a refusal, 1 a log that cannot be opened, 0 a finished
// uninstall. `what` also becomes the test's name, so it must stay unique once its punctuation has
// turned into underscores.
struct HostileCase {
    const char* what;
    // Gets the image to damage and the path of a second scratch folder outside it, for links that
    // lead away.
    std::function<void(const testing_support::ScratchImage& image, const std::string& elsewhere)> make;
    std::string arguments;  // "{elsewhere}" as in `says`
    int status;
    std::string says;  // "{prefix}" and "{elsewhere}" stand for those folders
};

// The table is built on the first call and kept, so an index names the same row in every call and
// a reference to a row stays valid for the whole test.
const std::vector<HostileCase>& HostileCases() {
    static const std::vector<HostileCase> cases = {
        {"drive_c leads to the root",
         [](const auto& image, const auto&) {
             // The real folder has to go first: a link cannot be created over an existing name,
             // and the throwing overload would end the test there.
             fs::remove_all(image.HostPath("drive_c"));
             fs::create_directory_symlink("/", image.HostPath("drive_c"));
         },
         kSilentRun, 2, "{prefix}/drive_c leads to /, outside the machine image; name that directory with --allow-drive"},
        {"drive_c leads to another folder",
         [](const auto& image, const auto& elsewhere) {
             // The drive is moved, not deleted, so the link leads to a complete installation. A
             // launcher that followed it would find files to remove, and the test looks for
             // STARNOTE.EXE there afterwards.
             fs::rename(image.HostPath("drive_c"), elsewhere + "/outside_c");
             fs::create_directory_symlink(elsewhere + "/outside_c", image.HostPath("drive_c"));
         },
         kSilentRun, 2, "{prefix}/drive_c leads to {elsewhere}/outside_c,"},
        {"drive_c leads to a folder the person allows",
         [](const auto& image, const auto& elsewhere) {
             fs::rename(image.HostPath("drive_c"), elsewhere + "/outside_c");
             fs::create_directory_symlink(elsewhere + "/outside_c", image.HostPath("drive_c"));
         },
         "--allow-drive {elsewhere}/outside_c --ui none /A/S 'C:\\STARNOTE\\INSTALL.LOG'", 0, ""},
        // The run goes on without the drive, and says so.
        {"a dosdevices drive is the Windows directory",
         [](const auto& image, const auto&) {
             // A relative link is resolved from the folder that holds it, here dosdevices, so this
             // one ends at the image's own drive_c/windows.
             fs::create_directory_symlink("../drive_c/windows", image.HostPath("dosdevices/d:"));
         },
         kSilentRun, 0, "{prefix}/dosdevices/d: leads to "},
        {"user.reg is a FIFO", [](const auto& image, const auto&) { MakeFifo(image.HostPath("user.reg")); },
         kSilentRun, 2, "{prefix}/user.reg is not a regular file"},
        {"userdef.reg is a directory",
         [](const auto& image, const auto&) {
             fs::remove(image.HostPath("userdef.reg"));
             fs::create_directory(image.HostPath("userdef.reg"));
         },
         kSilentRun, 2, "{prefix}/userdef.reg is not a regular file"},
        {"user.reg links to another prefix's",
         [](const auto& image, const auto& elsewhere) {
             // This rename replaces the user.reg the test has already written into the other
             // folder, so the link leads to a well-formed hive. The refusal is then due to the
             // link and not to bad contents.
             fs::rename(image.HostPath("user.reg"), elsewhere + "/user.reg");
             fs::create_symlink(elsewhere + "/user.reg", image.HostPath("user.reg"));
         },
         kSilentRun, 2, "{prefix}/user.reg is a symbolic link"},
        {"system.reg links to /dev/zero",
         [](const auto& image, const auto&) {
             fs::remove(image.HostPath("system.reg"));
             // Reading /dev/zero never reaches an end. The expected message speaks of the link, so
             // the entry itself is judged and not what it leads to.
             fs::create_symlink("/dev/zero", image.HostPath("system.reg"));
         },
         kSilentRun, 2, "{prefix}/system.reg is a symbolic link"},
        {"system.reg is garbage",
         [](const auto& image, const auto&) { std::ofstream(image.HostPath("system.reg")) << "\x7f" "ELF\1\1\1"; },
         kSilentRun, 2, "{prefix}/system.reg: "},
        {"system.reg is cut off in a value",
         [](const auto& image, const auto&) {
             const std::string path = image.HostPath("system.reg");
             // The cut is counted from the end, so it lands in the last value however long the
             // example's hive is.
             fs::resize_file(path, fs::file_size(path) - 8);
         },
         kSilentRun, 2, "{prefix}/system.reg: malformed value"},
        {"system.reg is over the bound",
         [](const auto& image, const auto&) { fs::resize_file(image.HostPath("system.reg"), (256u << 20) + 1); },
         kSilentRun, 2, "{prefix}/system.reg is too large"},
        {"a broken hive stops a listing too",
         [](const auto& image, const auto&) { MakeFifo(image.HostPath("system.reg")); },
         "--list 'C:\\STARNOTE\\INSTALL.LOG'", 2, "{prefix}/system.reg is not a regular file"},
        {"the log is a FIFO",
         [](const auto& image, const auto&) { MakeFifo(image.HostPath("drive_c/STARNOTE/INSTALL.LOG")); },
         "--list 'C:\\STARNOTE\\INSTALL.LOG'", 1, "Could not open INSTALL.LOG file."},
        // The run goes on without the file it cannot read; it never waits.
        {"win.ini is a FIFO",
         [](const auto& image, const auto&) { MakeFifo(image.HostPath("drive_c/windows/win.ini")); }, kSilentRun,
         0, ""},
        {"win.ini is 8 GB",
         [](const auto& image, const auto&) {
             // The 64-bit type is needed: 8 << 30 is 2^33, too much for a 32-bit int. Growing the
             // file this way leaves a hole, so it reports 8 GB and takes almost no disk space.
             fs::resize_file(image.HostPath("drive_c/windows/win.ini"), uint64_t{8} << 30);  // sparse
         },
         kSilentRun, 0, ""},
        {"a shortcut in the Start Menu is a FIFO",
         [](const auto& image, const auto&) {
             MakeFifo(image.HostPath(std::string(kStartMenu) + "/Accessories/Notepad.lnk"));
         },
         kSilentRun, 0, ""},
    };
    return cases;
}

// Carries the row's index and not the row, which keeps the test parameter small and cheap to copy.
struct HostileRun {
    size_t index;  // in HostileCases()
    const char* host;
};

// A refusal comes before the program runs, so once is enough; what the
// program meets file by file, it meets on each host mode.
std::vector<HostileRun> HostileRuns() {
    // With the 16 rows above, the 10 that expect status 2 run once and the other 6 on three hosts:
    // 10 + 18 = 28 runs. A new row needs no change here; its status decides.
    std::vector<HostileRun> runs;
    for (size_t index = 0; index < HostileCases().size(); ++index) {
        for (const char* host : {"win95", "winnt", "win31"}) {
            // The conversion to std::string makes this compare text; two char pointers would
            // compare addresses.
            if (HostileCases()[index].status == 2 && std::string(host) != "win95") continue;
            runs.push_back({index, host});
        }
    }
    return runs;
}

class HostileImage : public ::testing::TestWithParam<HostileRun> {};

// The image's registry and the other folder a hostile image points at stay
// exactly as they were whenever the run is refused.
TEST_P(HostileImage, IsRefusedUpFrontOrHandledFileByFile) {
    const HostileCase& one = HostileCases()[GetParam().index];
    const char* host = GetParam().host;
    // Two separate folders: `image` is the machine being uninstalled from, `other` stands for
    // whatever lies outside it.
    testing_support::ScratchImage image;
    testing_support::ScratchImage other;
    CopyExample(image);
    const std::string elsewhere = other.prefix();
    other.Write("user.reg", "another prefix's registry\n");
    // The order matters: the example and the other user.reg must exist before the damage, because
    // some rows move or replace them. The snapshot below is taken after it, so the damage itself
    // does not count as a change made by the launcher.
    one.make(image, elsewhere);
    const auto registryBefore = std::make_tuple(image.Entries(), other.Read("user.reg"));

    // Puts the real folders into a row's text, so "{prefix}/user.reg is a symbolic link" names
    // this run's image. The search starts over after each replacement and ends because a folder's
    // path does not contain the mark it replaces.
    const auto fill = [&](std::string text) {
        for (const auto& [mark, folder] :
             {std::pair{"{prefix}", image.prefix()}, std::pair{"{elsewhere}", elsewhere}})
            for (size_t at; (at = text.find(mark)) != std::string::npos;)
                text.replace(at, std::string(mark).size(), folder);
        return text;
    };
    const Result result =
        Launch("--prefix " + image.prefix() + " --host " + host + " " + fill(one.arguments));
    const std::string says = fill(one.says);
    EXPECT_EQ(result.status, one.status) << result.out;
    // An empty `says` is found at position 0 of any output, so for those rows the status and the
    // checks below decide.
    EXPECT_NE(result.out.find(says), std::string::npos) << says << "\n" << result.out;
    if (one.status == 2) {
        EXPECT_EQ(std::make_tuple(image.Entries(), other.Read("user.reg")), registryBefore);
        // Holds at once for rows that moved no drive out. For those that did, the program's file
        // must still be there after the refusal.
        EXPECT_TRUE(!fs::exists(elsewhere + "/outside_c") ||
                    fs::exists(elsewhere + "/outside_c/STARNOTE/STARNOTE.EXE"));
    } else if (one.status == 0) {
        // A finished run must have removed the installation. Where the person allowed the other
        // folder, this path goes through the link, so it checks that folder. Status 1 gets neither
        // check.
        EXPECT_FALSE(fs::exists(image.HostPath("drive_c/STARNOTE")));
    }
}

// "win.ini is 8 GB" on win95 becomes win_ini_is_8_GB_win95: gtest accepts only letters, digits and
// underscores, and each name only once.
INSTANTIATE_TEST_SUITE_P(Images, HostileImage, ::testing::ValuesIn(HostileRuns()), [](const auto& run) {
    std::string name;
    // The cast keeps a negative char away from isalnum, where it would be undefined behaviour.
    for (const char* c = HostileCases()[run.param.index].what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name + "_" + run.param.host;
});

}  // namespace
