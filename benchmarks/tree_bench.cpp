// RemoveTree against rm -rf: a tree of 10,000 files in 100 directories and
// one directory of 5,000 files, in each host mode. Prints one line per case.
// A host mode's name as the argument times only that mode, for profiling.
//
// Two more yardsticks show what the host's own calls cost, whatever does
// them: a walk that makes only the system calls the listing needs (one
// lstat and one attribute read per entry, as a search reports attributes,
// sizes and times) and then unlinks each entry; and the same with the looks
// a host mode makes at each file besides (the attribute call and the
// deletion each look at the entry on the disk, and each change of the
// directory takes its times again).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "host/machine/disk.h"
#include "host/session/session.h"
#include "app/appstate.h"
#include "removal/removal.h"
#include "system/hostmode.h"
#include "tests/support/scratch_image.h"

namespace {

struct Shape {
    const char* name;
    int directories;
    int filesPerDirectory;
};

void Build(const testing_support::ScratchImage& image, const Shape& shape) {
    for (int d = 0; d < shape.directories; d++) {
        std::string dir = "drive_c/TREE/D" + std::to_string(d);
        if (shape.directories == 1) dir = "drive_c/TREE";
        for (int f = 0; f < shape.filesPerDirectory; f++) image.Write(dir + "/F" + std::to_string(f) + ".DAT", "x");
    }
}

double Seconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

double TimeRemoveTree(host::HostMode mode, const Shape& shape) {
    testing_support::ScratchImage image;
    Build(image, shape);
    image.Install(mode);
    host::ResetPlatform();
    hostMode = Win16;
    win32Bridge = Win32Bridge();
    DetectHostMode();
    auto start = std::chrono::steady_clock::now();
    RemoveTree("C:\\TREE", TRUE);
    double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (image.Exists("drive_c/TREE")) std::fprintf(stderr, "the tree was not removed\n");
    return seconds;
}

double TimeRmRf(const Shape& shape) {
    testing_support::ScratchImage image;
    Build(image, shape);
    std::string command = "rm -rf '" + image.HostPath("drive_c/TREE") + "'";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (status != 0) std::fprintf(stderr, "rm -rf failed\n");
    return seconds;
}

// The system calls of a walk that deletes `directory`, with `looks` more
// lstat calls on each file and a look at the directory after each change.
void WalkAndUnlink(const std::string& directory, int looks) {
    DIR* stream = opendir(directory.c_str());
    if (stream == nullptr) return;
    const int handle = dirfd(stream);
    std::vector<std::string> names;
    while (const dirent* item = readdir(stream)) {
        if (item->d_name[0] != '.') names.emplace_back(item->d_name);
    }
    std::vector<bool> isDirectory(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        struct stat info {};
        fstatat(handle, names[i].c_str(), &info, AT_SYMLINK_NOFOLLOW);
        isDirectory[i] = S_ISDIR(info.st_mode);
        char value[64];
        host::disk::GetAttributeAt({handle, directory, names[i]}, host::disk::kDosAttribName, value, sizeof value);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (isDirectory[i]) {
            WalkAndUnlink(host::disk::Join(directory, names[i]), looks);
            unlinkat(handle, names[i].c_str(), AT_REMOVEDIR);
            continue;
        }
        for (int look = 0; look < looks; ++look) {
            struct stat info {};
            fstatat(handle, names[i].c_str(), &info, AT_SYMLINK_NOFOLLOW);
        }
        unlinkat(handle, names[i].c_str(), 0);
        if (looks > 0) {
            struct stat info {};
            fstat(handle, &info);
        }
    }
    closedir(stream);
}

double TimeWalk(const Shape& shape, int looks) {
    testing_support::ScratchImage image;
    Build(image, shape);
    const std::string tree = image.HostPath("drive_c/TREE");
    auto start = std::chrono::steady_clock::now();
    WalkAndUnlink(tree, looks);
    rmdir(tree.c_str());
    double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (image.Exists("drive_c/TREE")) std::fprintf(stderr, "the walk did not remove the tree\n");
    return seconds;
}

// The shortest of five runs: the machine's other work only ever adds.
template <typename Work>
double Best(Work work) {
    double best = work();
    for (int run = 1; run < 5; ++run) best = std::min(best, work());
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const Shape shapes[] = {{"10000 files in 100 directories", 100, 100}, {"5000 files in one directory", 1, 5000}};
    const host::HostMode modes[] = {host::HostMode::Win31, host::HostMode::WinNT, host::HostMode::Win95};
    for (const Shape& shape : shapes) {
        double rm = Best([&] { return TimeRmRf(shape); });
        std::printf("%-32s rm -rf        %8.3f s\n", shape.name, rm);
        for (int looks : {0, 2}) {
            double seconds = Best([&] { return TimeWalk(shape, looks); });
            std::printf("%-32s %-13s %8.3f s  (%.2f x rm -rf)\n", shape.name,
                        looks == 0 ? "calls alone" : "with 2 looks", seconds, seconds / rm);
        }
        for (host::HostMode mode : modes) {
            if (argc > 1 && std::string(argv[1]) != host::HostModeName(mode)) continue;
            double seconds = Best([&] { return TimeRemoveTree(mode, shape); });
            std::printf("%-32s RemoveTree %-6s %8.3f s  (%.2f x rm -rf, goal <= 1.5)\n", shape.name,
                        host::HostModeName(mode), seconds, seconds / rm);
        }
    }
    return 0;
}
