// The cost of NormalizePath on a path of six components whose directories
// each hold N entries, on a win95 host (one directory search per component).
#include <benchmark/benchmark.h>

#include <string>

#include "host/session/session.h"
#include "resources/resources.h"
#include "system/filesys.h"
#include "system/hostmode.h"
#include "tests/support/scratch_image.h"

namespace {

void NormalizeSixComponents(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    testing_support::ScratchImage image;
    std::string relative = "drive_c";
    std::string windowsPath = "C:";
    for (int level = 0; level < 6; level++) {
        std::string name = "Level " + std::to_string(level) + " Directory";
        relative += "/" + name;
        windowsPath += "\\" + host::ShortNameOf(name);
        // Fill the directory that holds this component.
        std::string parent = relative.substr(0, relative.rfind('/'));
        for (int i = 0; i < entries; i++) image.Write(parent + "/file " + std::to_string(i) + ".dat", "");
    }
    image.MakeDir(relative);
    image.Install(host::Profile::Win95);
    host::ResetPlatform();
    hostMode = Win16;
    win32Bridge = Win32Bridge();
    DetectHostMode();
    if (!Win32BridgeComplete()) {
        state.SkipWithError("the bridge is incomplete");
        return;
    }
    char buffer[SYS_PATH_SIZE];
    for (auto _ : state) {
        lstrcpyn(buffer, windowsPath.c_str(), sizeof(buffer));
        NormalizePath(buffer, Long);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetComplexityN(entries);
}

BENCHMARK(NormalizeSixComponents)->Arg(625)->Arg(1250)->Arg(2500)->Arg(5000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
