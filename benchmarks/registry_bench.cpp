// Loading the 1.7 MB system.reg of a fresh Wine 8.0 prefix, and saving a
// change to it, beside cat of the same file.
#include <filesystem>
#include <memory>
#include <string>

#include "benchmarks/bench_support.h"
#include "host/machine/registry.h"
#include "tests/support/scratch_image.h"

int main() {
    testing_support::ScratchImage image;
    const std::string fixture = testing_support::SourceDir() + "/tests/data/wine-8.0-prefix/system.reg";
    std::filesystem::copy_file(fixture, image.HostPath("system.reg"),
                               std::filesystem::copy_options::overwrite_existing);
    const double cat = bench::BestOf(10, [&] { bench::Run("cat " + bench::Quoted(image.HostPath("system.reg"))); });

    // The first open of a key reads and parses the hive; the teardown is not
    // part of the load.
    double load = 1e9;
    for (int run = 0; run < 20; ++run) {
        auto registry = std::make_unique<host::Registry>(image.prefix());
        load = std::min(load, bench::SecondsOf([&] {
                            host::RegistryKey key;
                            registry->OpenKey(host::Registry::Root(host::RegistryRoot::LocalMachine), "Software", &key);
                        }));
    }
    bench::Report("load system.reg (1.7 MB, Wine 8.0)", load, "cat of the hive", cat, "<= 15 ms");

    host::Registry registry(image.prefix());
    host::RegistryKey key;
    registry.CreateKey(host::Registry::Root(host::RegistryRoot::LocalMachine), "Software\\Bench", &key);
    int round = 0;
    const double save = bench::BestOf(10, [&] {
        std::string data = std::to_string(round++);
        data.push_back('\0');
        registry.SetValue(key, "Round", host::kRegTypeSz, data);
    });
    bench::Report("save a change to system.reg (flushed to the disk)", save, "cat of the hive", cat,
                  "none (the file is rewritten whole)");
    return 0;
}
