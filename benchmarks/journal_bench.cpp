// What the journal costs, whole process, best of three, side by side in one
// run: a custom uninstall of 10,000 files of 4 KB in 100 directories with
// the journal against the same run with --no-journal and against rm -rf of
// the tree, and the undo of that run against cp -a of the tree. The journal
// is kept beside the image (the usual case: both below the home directory),
// or with --other-file-system in /dev/shm, where the files are copied. Each
// is measured on a tree just written (in memory: a deletion frees no block
// on the disk) and on one put on the disk first (as an installed tree is).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "benchmarks/bench_support.h"
#include "tests/support/scratch_image.h"

namespace {

namespace fs = std::filesystem;
using Image = testing_support::ScratchImage;

const std::string kLauncher = QUARN_LAUNCHER;
constexpr int kDirectories = 100;
constexpr int kFilesEach = 100;

// Whether the tree is put on the disk before each run (as an installed
// tree is, long before it is removed), or left as just written, in memory.
bool onTheDisk = false;

// The installation's tree, C:\APP, with its log in it.
void Fill(const Image& image) {
    const std::string bytes(4096, 'q');
    for (int d = 0; d < kDirectories; ++d) {
        char directory[32];
        std::snprintf(directory, sizeof directory, "drive_c/APP/D%03d", d);
        image.MakeDir(directory);
        for (int f = 0; f < kFilesEach; ++f) {
            char name[64];
            std::snprintf(name, sizeof name, "%s/F%03d.DAT", directory, f);
            image.Write(name, bytes);
        }
    }
    image.Write("drive_c/APP/INSTALL.LOG", "*** Installation Started ***\r\nTitle: Bench App\r\nMade Dir: C:\\APP\r\n");
    if (onTheDisk) sync();
}

std::string Uninstall(const Image& image, const Image& aside, const std::string& journal) {
    return bench::Quoted(kLauncher) + " --prefix " + bench::Quoted(image.prefix()) + " --ui none --no-wait --answers " +
           bench::Quoted(aside.HostPath("answers")) + " " + journal + " 'C:\\APP\\INSTALL.LOG'";
}

bool Gone(const Image& image) { return !image.Exists("drive_c/APP"); }

void Measure(bool otherFileSystem) {
    Image aside;
    aside.Write("answers", "dialog: Custom\nselect: all\ndialog: Continue\n");
    std::string journals = aside.HostPath("journals");
    if (otherFileSystem) {
        char name[] = "/dev/shm/quarn-bench-XXXXXX";
        if (mkdtemp(name) == nullptr) return;
        journals = name;
    }
    fs::create_directories(journals);
    double journalled = 1e9, unjournalled = 1e9, removed = 1e9, undone = 1e9, copied = 1e9;
    for (int run = 0; run < 3; ++run) {
        const std::string journal = journals + "/run" + std::to_string(run);
        Image image;
        Fill(image);
        journalled = std::min(journalled, bench::SecondsOf([&] {
            bench::Run(Uninstall(image, aside, "--journal " + bench::Quoted(journal)));
        }));
        if (!Gone(image)) std::fprintf(stderr, "the journalled run left the tree\n");
        undone = std::min(undone, bench::SecondsOf([&] {
            bench::Run(bench::Quoted(kLauncher) + " --undo " + bench::Quoted(journal));
        }));
        if (Gone(image)) std::fprintf(stderr, "the undo did not bring the tree back\n");
        if (onTheDisk) sync();
        // cp -a of the tree the undo brought back, to a place of its own.
        const std::string copy = aside.HostPath("copy" + std::to_string(run));
        copied = std::min(copied, bench::SecondsOf([&] {
            bench::Run("cp -a " + bench::Quoted(image.HostPath("drive_c/APP")) + " " + bench::Quoted(copy));
        }));
        fs::remove_all(copy);
        fs::remove_all(journal);

        Image plain;
        Fill(plain);
        unjournalled = std::min(unjournalled, bench::SecondsOf([&] {
            bench::Run(Uninstall(plain, aside, "--no-journal"));
        }));
        if (!Gone(plain)) std::fprintf(stderr, "the run without a journal left the tree\n");
        Fill(plain);
        removed = std::min(removed, bench::SecondsOf([&] {
            bench::Run("rm -rf " + bench::Quoted(plain.HostPath("drive_c/APP")));
        }));
    }
    std::printf("journal %s the image; 10,000 files of 4 KB in 100 directories, %s; best of 3, whole process\n",
                otherFileSystem ? "on another file system than" : "beside",
                onTheDisk ? "on the disk" : "just written, in memory");
    bench::Report("custom uninstall with the journal", journalled, "--no-journal", unjournalled, "<= 1.25 x");
    bench::Report("custom uninstall with the journal", journalled, "rm -rf", removed, "<= 3 x");
    bench::Report("--undo of that run", undone, "cp -a of the tree", copied, "<= 2 x");
    if (otherFileSystem) fs::remove_all(journals);
}

}  // namespace

int main(int argc, char** argv) {
    const bool otherFileSystem = argc > 1 && std::strcmp(argv[1], "--other-file-system") == 0;
    for (bool synced : {false, true}) {
        onTheDisk = synced;
        Measure(otherFileSystem);
    }
    return 0;
}
