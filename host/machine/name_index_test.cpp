#include "host/machine/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace host {
namespace {

std::vector<int*> Found(const NameIndex<int>& index, size_t hash) {
    std::vector<int*> found;
    index.ForEach(hash, [&](int* entry) { found.push_back(entry); });
    std::sort(found.begin(), found.end());
    return found;
}

// Against a plain multimap, through adds and removals of entries whose
// hashes share cells (few distinct hashes, many near the table's end so that
// probes wrap), growing the table and closing up gaps again and again.
TEST(NameIndex, FindsWhatAPlainMultimapHoldsThroughAddsAndRemovals) {
    std::vector<int> entries(600);
    NameIndex<int> index;
    std::multimap<size_t, int*> expected;
    std::mt19937 random(7);
    const auto hashOf = [&](int i) {
        // Every fourth hash lands in the table's last cells, whatever its size.
        return i % 4 == 0 ? ~size_t{0} - static_cast<size_t>(i % 3) : static_cast<size_t>(i % 37) * 1000003;
    };
    for (int step = 0; step < 20000; ++step) {
        const int i = static_cast<int>(random() % entries.size());
        const size_t hash = hashOf(i);
        bool present = false;
        for (auto [at, end] = expected.equal_range(hash); at != end; ++at) present = present || at->second == &entries[i];
        if (present) {
            index.Remove(hash, &entries[i]);
            for (auto [at, end] = expected.equal_range(hash); at != end; ++at)
                if (at->second == &entries[i]) {
                    expected.erase(at);
                    break;
                }
        } else {
            index.Add(hash, &entries[i]);
            expected.emplace(hash, &entries[i]);
        }
        if (step % 97 != 0) continue;
        ASSERT_EQ(index.size(), expected.size());
        for (int h = 0; h < 40; ++h) {
            const size_t probe = hashOf(h);
            std::vector<int*> want;
            for (auto [at, end] = expected.equal_range(probe); at != end; ++at) want.push_back(at->second);
            std::sort(want.begin(), want.end());
            ASSERT_EQ(Found(index, probe), want) << "step " << step << ", hash of " << h;
        }
    }
}

TEST(NameIndex, RemovingWhatIsNotThereChangesNothing) {
    int a = 0, b = 0;
    NameIndex<int> index;
    index.Remove(1, &a);  // an empty table
    index.Add(1, &a);
    index.Remove(1, &b);
    index.Remove(2, &a);
    EXPECT_EQ(Found(index, 1), std::vector<int*>{&a});
    EXPECT_EQ(index.size(), 1u);
}

}  // namespace
}  // namespace host
