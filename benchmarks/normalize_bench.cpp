// NormalizePath on a path of six components whose directories each hold N
// entries, on a win95 host (one directory search per component): the first
// look, which reads each directory once, and every look after it, beside a
// plain getdents walk of the same six directories.
#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/bench_support.h"
#include "host/session/session.h"
#include "resources/resources.h"
#include "system/filesys.h"
#include "system/hostmode.h"
#include "tests/support/scratch_image.h"

namespace {

void WalkDirectories(const std::vector<std::string>& directories) {
    for (const std::string& directory : directories) {
        DIR* stream = opendir(directory.c_str());
        if (stream == nullptr) continue;
        while (readdir(stream) != nullptr) {
        }
        closedir(stream);
    }
}

void Measure(int entries) {
    testing_support::ScratchImage image;
    std::string relative = "drive_c";
    std::string windowsPath = "C:";
    std::vector<std::string> directories;
    for (int level = 0; level < 6; level++) {
        // Fill the directory that holds this component.
        for (int i = 0; i < entries; i++) image.Write(relative + "/file " + std::to_string(i) + ".dat", "");
        directories.push_back(image.HostPath(relative));
        std::string name = "Level " + std::to_string(level) + " Directory";
        relative += "/" + name;
        (windowsPath += "\\") += host::ShortNameOf(name);
    }
    image.MakeDir(relative);
    image.Install(host::HostMode::Win95);
    host::ResetPlatform();
    hostMode = Win16;
    win32Bridge = Win32Bridge();
    DetectHostMode();
    if (!Win32BridgeComplete()) {
        std::fprintf(stderr, "normalize_bench: the bridge is incomplete\n");
        return;
    }
    char buffer[SYS_PATH_SIZE];
    auto normalize = [&] {
        lstrcpyn(buffer, windowsPath.c_str(), sizeof(buffer));
        NormalizePath(buffer, Long);
    };
    const double walk = bench::BestOf(5, [&] { WalkDirectories(directories); });
    const double first = bench::SecondsOf(normalize);
    constexpr int kLooks = 2000;
    const double after = bench::BestOf(5, [&] {
                             for (int i = 0; i < kLooks; ++i) normalize();
                         }) /
                         kLooks;
    const std::string size = std::to_string(entries);
    bench::Report("NormalizePath, 6 components, dirs of " + size + ", first look", first,
                  "getdents walk of the 6 dirs", walk, "one pass over each directory");
    bench::Report("NormalizePath, 6 components, dirs of " + size + ", after it", after,
                  "getdents walk of the 6 dirs", walk, "<= 0.1 ms");
}

}  // namespace

int main() {
    for (int entries : {625, 1250, 2500, 5000}) Measure(entries);
    return 0;
}
