// A loaded hive: the memory it takes beside the size of its file, and the
// time it takes to load beside cat of the file, for Wine's own 1.7 MB
// system.reg and for a 20 MB one (Wine's with keys of 40 values added).
//
// Each load runs in a process of its own (this program started again with
// --load PREFIX), so that what it reports is the load's alone: the growth
// of its resident memory from just before the load to just after it, and
// the peak in between.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "benchmarks/bench_support.h"
#include "host/machine/registry.h"
#include "tests/support/scratch_image.h"

namespace {

// A figure of /proc/self/status ("VmRSS", "VmHWM"), in bytes.
long StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::stol(line.substr(length + 1)) * 1024;
    }
    return -1;
}

// The child's part: loads the prefix's system.reg and prints the time, the
// resident growth and the peak growth.
int Load(const std::string& prefix) {
    host::Registry registry(prefix);
    const long before = StatusBytes("VmRSS");
    // The peak so far is the process's start-up; a clean mark makes the
    // peak the load's (Linux resets it on writing 5 to clear_refs).
    std::ofstream("/proc/self/clear_refs") << "5";
    host::RegistryKey key;
    const double seconds = bench::SecondsOf([&] {
        registry.OpenKey(host::Registry::Root(host::RegistryRoot::LocalMachine), "Software", &key);
    });
    const long after = StatusBytes("VmRSS");
    const long peak = StatusBytes("VmHWM");
    std::printf("%.9f %ld %ld\n", seconds, after - before, peak - before);
    return 0;
}

struct Loaded {
    double seconds = 1e9;
    long resident = 0;
    long peak = 0;
};

// The best of `runs` loads, each in a new process.
Loaded LoadInChild(const std::string& self, const std::string& prefix, int runs) {
    Loaded best;
    for (int run = 0; run < runs; ++run) {
        std::FILE* child = popen((bench::Quoted(self) + " --load " + bench::Quoted(prefix)).c_str(), "r");
        if (child == nullptr) continue;
        Loaded one;
        if (std::fscanf(child, "%lf %ld %ld", &one.seconds, &one.resident, &one.peak) == 3) {
            if (one.seconds < best.seconds) best.seconds = one.seconds;
            if (best.resident == 0 || one.resident < best.resident) best.resident = one.resident;
            if (best.peak == 0 || one.peak < best.peak) best.peak = one.peak;
        }
        pclose(child);
    }
    return best;
}

void Measure(const std::string& self, const std::string& what, const testing_support::ScratchImage& image) {
    const std::string file = image.HostPath("system.reg");
    const double size = static_cast<double>(std::filesystem::file_size(file));
    const double cat = bench::BestOf(10, [&] { bench::Run("cat " + bench::Quoted(file)); });
    const Loaded loaded = LoadInChild(self, image.prefix(), 10);
    bench::Report("load " + what, loaded.seconds, "cat of the hive", cat,
                  what.find("1.7") != std::string::npos ? "<= 15 ms" : "none");
    std::printf("%-58s %10.1f MB  %7.2f x the file (%.1f MB)  goal: <= 3 x the file\n",
                ("resident memory of the loaded " + what).c_str(), loaded.resident / 1e6, loaded.resident / size,
                size / 1e6);
    std::printf("%-58s %10.1f MB  %7.2f x the file (%.1f MB)\n", ("peak memory while loading " + what).c_str(),
                loaded.peak / 1e6, loaded.peak / size, size / 1e6);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load") return Load(argv[2]);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string fixture = testing_support::SourceDir() + "/tests/data/wine-8.0-prefix/system.reg";

    testing_support::ScratchImage wine;
    std::filesystem::copy_file(fixture, wine.HostPath("system.reg"), std::filesystem::copy_options::overwrite_existing);
    Measure(self, "system.reg (1.7 MB, Wine 8.0)", wine);

    testing_support::ScratchImage large;
    std::string hive = wine.Read("system.reg");
    for (int k = 0; hive.size() < 20u * 1024 * 1024; ++k) {
        hive += "\n[Software\\\\Filler\\\\Key" + std::to_string(k) + "] 1798200000\n#time=1dd949f60d18d6c\n";
        for (int v = 0; v < 40; ++v)
            hive += "\"Value" + std::to_string(v) + "\"=\"some text of value " + std::to_string(v) + "\"\n";
    }
    large.Write("system.reg", hive);
    Measure(self, "system.reg (20 MB)", large);
    return 0;
}
