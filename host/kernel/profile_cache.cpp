/*
 * Keeps indexed profiles in memory by host path and decides at each lookup whether the kept text
 * still holds. A lookup compares the file's present stamp with the kept one, and reads and indexes
 * the file again when they differ or the kept stamp had not settled. Writes replace the entry
 * through the same stamping. All of it lives in one static cache that serves a single machine at a
 * time.
 */
#include "host/kernel/profile_cache.h"

#include <sys/stat.h>

#include <ctime>
#include <unordered_map>
#include <utility>

namespace host::profile {
namespace {

// Longer than the coarse clock that stamps file times (a few milliseconds).
constexpr int64_t kClockGranularityNs = 50'000'000;

int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;  // ns
    int64_t changed = 0;   // ns

    bool operator==(const Stamp&) const = default;
};

bool StampOf(const std::string& hostPath, Stamp* stamp) {
    struct stat info {};
    if (stat(hostPath.c_str(), &info) != 0) return false;
    *stamp = Stamp{info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim),
                   Nanoseconds(info.st_ctim)};
    return true;
}

int64_t Now() {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

struct Kept {
    Stamp stamp;
    bool settled = false;  // the file's times had settled when it was read
    // Shared, so a caller's text outlives the entry being replaced or dropped.
    std::shared_ptr<const IndexedText> text;
};

struct Cache {
    const Machine* machine = nullptr;
    size_t reads = 0;
    std::unordered_map<std::string, Kept> files;  // by host path
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Host paths are only meaningful within one machine, so a different one empties the map first.
std::unordered_map<std::string, Kept>& FilesOf(const Machine& machine) {
    Cache& cache = TheCache();
    if (cache.machine != &machine) {
        cache.files.clear();
        cache.machine = &machine;
    }
    return cache.files;
}

// Stamps `kept` as the file stands now; taken before its content is read,
// so a change made during the read shows as a later stamp.
bool Stamped(const std::string& hostPath, Kept* kept) {
    // The clock is read before the file's times, so a delay between them can only make the file
    // seem less settled.
    const int64_t now = Now();
    if (!StampOf(hostPath, &kept->stamp)) return false;
    // A file modified 30 ms before this moment is not settled, nor is one at exactly 50 ms; one at
    // 60 ms is.
    kept->settled = kept->stamp.modified + kClockGranularityNs < now;
    return true;
}

}  // namespace

std::shared_ptr<const IndexedText> CachedProfile(Machine& machine, const Resolved& where) {
    if (!where.exists) return nullptr;
    auto& files = FilesOf(machine);
    const auto found = files.find(where.hostPath);
    Stamp now;
    if (found != files.end() && found->second.settled && StampOf(where.hostPath, &now) &&
        now == found->second.stamp)
        return found->second.text;

    Kept kept;
    std::string content;
    // Counted before the attempt, so a read that fails counts too; a profile that does not exist
    // returned earlier, uncounted.
    ++TheCache().reads;
    if (!Stamped(where.hostPath, &kept) || machine.ReadFile(where, &content) != kOk) {
        // The old text must not answer for a file that can no longer be read.
        if (found != files.end()) files.erase(found);
        return nullptr;
    }
    kept.text = IndexText(std::move(content));
    files[where.hostPath] = kept;
    return kept.text;
}

void RememberProfile(Machine& machine, const Resolved& where, std::string text) {
    auto& files = FilesOf(machine);
    Kept kept;
    // A file just written is normally unsettled, so the next lookup reads it again; without a
    // stamp nothing is kept.
    if (!Stamped(where.hostPath, &kept)) {
        files.erase(where.hostPath);
        return;
    }
    kept.text = IndexText(std::move(text));
    files[where.hostPath] = std::move(kept);
}

size_t ProfileReads() { return TheCache().reads; }

void ForgetProfiles() {
    TheCache().files.clear();
    TheCache().machine = nullptr;
}

}  // namespace host::profile
