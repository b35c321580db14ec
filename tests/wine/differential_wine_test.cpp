// A small count of the differential check, on every run of the suite: the
// random sequences of each kind replayed over our platform and under Wine
// answer alike. wine_diff runs the large count and prints the rates.
#include <gtest/gtest.h>

#include "tests/wine/differential.h"
#include "tests/wine/replay_script.h"

namespace wine_check {
namespace {

constexpr uint32_t kSeed = 20261225;
constexpr int kCount = 40;

void ExpectAllMatch(SequenceKind kind) {
    WineRunner wine(QUARN_WINE_REPLAYER);
    const Comparison comparison = Compare(wine, kind, kSeed, 0, kCount);
    ASSERT_TRUE(comparison.failure.empty()) << comparison.failure;
    ASSERT_EQ(comparison.sequences, kCount);
    for (const Difference& difference : comparison.differences) {
        std::string shown;
        for (size_t i = 0; i < difference.script.size(); ++i)
            shown += (i == difference.line ? "> " : "  ") + difference.script[i] + "\n";
        ADD_FAILURE() << KindName(kind) << " sequence " << difference.sequence << " differs at line "
                      << difference.line << "\n  ours: " << difference.ours << "\n  Wine: " << difference.wine
                      << "\n" << shown;
    }
}

TEST(WineDifferential, RegistrySequencesMatchWine) { ExpectAllMatch(SequenceKind::Registry); }
TEST(WineDifferential, FileSearchSequencesMatchWine) { ExpectAllMatch(SequenceKind::FileSearch); }
TEST(WineDifferential, ProfileSequencesMatchWine) { ExpectAllMatch(SequenceKind::Profile); }

}  // namespace
}  // namespace wine_check
