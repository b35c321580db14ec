// Loading and saving the system hive of a fresh Wine 8.0 prefix.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/machine/registry.h"
#include "tests/support/scratch_image.h"

namespace {

std::string FixtureHive() {
    return testing_support::SourceDir() + "/tests/data/wine-8.0-prefix/system.reg";
}

bool PrepareImage(testing_support::ScratchImage& image, benchmark::State& state) {
    std::error_code failed;
    std::filesystem::copy_file(FixtureHive(), image.HostPath("system.reg"),
                               std::filesystem::copy_options::overwrite_existing, failed);
    if (failed) state.SkipWithError(("no fixture hive at " + FixtureHive()).c_str());
    return !failed;
}

void LoadSystemHive(benchmark::State& state) {
    testing_support::ScratchImage image;
    if (!PrepareImage(image, state)) return;
    for (auto _ : state) {
        auto registry = std::make_unique<host::Registry>(image.prefix());
        host::RegistryKey key;
        int status = registry->OpenKey(host::Registry::Root(host::RegistryRoot::LocalMachine), "Software", &key);
        benchmark::DoNotOptimize(status);
        state.PauseTiming();
        registry.reset();
        state.ResumeTiming();
    }
}

void SaveSystemHive(benchmark::State& state) {
    testing_support::ScratchImage image;
    if (!PrepareImage(image, state)) return;
    host::Registry registry(image.prefix());
    host::RegistryKey key;
    registry.CreateKey(host::Registry::Root(host::RegistryRoot::LocalMachine), "Software\\Bench", &key);
    int round = 0;
    for (auto _ : state) {
        std::string data = std::to_string(round++);
        data.push_back('\0');
        int status = registry.SetValue(key, "Round", host::kRegTypeSz, data);
        benchmark::DoNotOptimize(status);
    }
}

BENCHMARK(LoadSystemHive)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveSystemHive)->Unit(benchmark::kMillisecond);

}  // namespace
