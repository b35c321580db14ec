// RemoveTree against rm -rf: a tree of 10,000 files in 100 directories and
// one directory of 5,000 files, in each host mode. Prints one line per case.
// A host mode's name as the argument times only that mode, for profiling.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/session/session.h"
#include "installlog/appstate.h"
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

double TimeRemoveTree(host::Profile profile, const Shape& shape) {
    testing_support::ScratchImage image;
    Build(image, shape);
    image.Install(profile);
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

// The shortest of three runs: the machine's other work only ever adds.
template <typename Work>
double Best(Work work) {
    double best = work();
    for (int run = 1; run < 3; ++run) best = std::min(best, work());
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const Shape shapes[] = {{"10000 files in 100 directories", 100, 100}, {"5000 files in one directory", 1, 5000}};
    const host::Profile profiles[] = {host::Profile::Win31, host::Profile::WinNT, host::Profile::Win95};
    for (const Shape& shape : shapes) {
        double rm = Best([&] { return TimeRmRf(shape); });
        std::printf("%-32s rm -rf        %8.3f s\n", shape.name, rm);
        for (host::Profile profile : profiles) {
            if (argc > 1 && std::string(argv[1]) != host::ProfileName(profile)) continue;
            double seconds = Best([&] { return TimeRemoveTree(profile, shape); });
            std::printf("%-32s RemoveTree %-6s %8.3f s  (%.2f x rm -rf, goal <= 1.5)\n", shape.name,
                        host::ProfileName(profile), seconds, seconds / rm);
        }
    }
    return 0;
}
