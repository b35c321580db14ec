// The differential check at a large count: random sequences of each kind
// replayed over our platform and under Wine, the rate of those that answer
// alike, and each difference left out line by line to the fewest lines
// that still differ.
//
//   build/tests/wine/wine_diff [COUNT [SEED [KIND]]]
//     COUNT  sequences of each kind (default 2000)
//     SEED   the generator's seed (default 1)
//     KIND   registry, files or profile (default all three)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/wine/differential.h"
#include "tests/wine/replay_script.h"

namespace {

using namespace wine_check;

void Show(const Difference& difference) {
    std::printf("  sequence %d, line %zu\n    ours: %s\n    Wine: %s\n", difference.sequence, difference.line,
                difference.ours.substr(0, 300).c_str(), difference.wine.substr(0, 300).c_str());
    for (size_t i = 0; i < difference.script.size(); ++i)
        std::printf("    %s %s\n", i == difference.line ? ">" : " ", difference.script[i].substr(0, 300).c_str());
}

int Run(WineRunner& wine, SequenceKind kind, int count, uint32_t seed) {
    constexpr int kBatch = 500;
    int sequences = 0, matched = 0, shown = 0;
    for (int first = 0; first < count; first += kBatch) {
        const Comparison comparison = Compare(wine, kind, seed, first, std::min(kBatch, count - first));
        if (!comparison.failure.empty()) {
            std::fprintf(stderr, "wine_diff: %s\n", comparison.failure.c_str());
            return 1;
        }
        sequences += comparison.sequences;
        matched += comparison.matched;
        for (const Difference& difference : comparison.differences) {
            if (shown++ >= 10) break;
            std::printf("%s: a difference, minimized:\n", KindName(kind));
            Show(Minimize(wine, difference));
        }
    }
    std::printf("%s: %d of %d sequences match Wine (%.2f%%)\n", KindName(kind), matched, sequences,
                sequences ? 100.0 * matched / sequences : 0.0);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
    const char* only = argc > 3 ? argv[3] : nullptr;
    WineRunner wine(QUARN_WINE_REPLAYER);
    if (!wine.failure().empty()) {
        std::fprintf(stderr, "wine_diff: %s\n", wine.failure().c_str());
        return 1;
    }
    const struct {
        const char* name;
        SequenceKind kind;
    } kinds[] = {{"registry", SequenceKind::Registry}, {"files", SequenceKind::FileSearch},
                 {"profile", SequenceKind::Profile}};
    int status = 0;
    for (const auto& k : kinds)
        if (only == nullptr || std::strcmp(only, k.name) == 0) status |= Run(wine, k.kind, count, seed);
    return status;
}
