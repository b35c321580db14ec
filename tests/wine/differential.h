// The differential check: the same random sequences replayed over our
// platform (on a scratch machine image) and under Wine, every answer
// compared.
#ifndef QUARN_TESTS_WINE_DIFFERENTIAL_H
#define QUARN_TESTS_WINE_DIFFERENTIAL_H

#include <cstdint>
#include <string>
#include <vector>

#include "tests/wine/sequences.h"
#include "tests/wine/wine_runner.h"

namespace wine_check {

struct Difference {
    int sequence = 0;
    std::vector<std::string> script;  // the sequence's lines
    size_t line = 0;                  // the first line answered differently
    std::string ours, wine;
};

struct Comparison {
    int sequences = 0;
    int matched = 0;
    std::vector<Difference> differences;
    std::string failure;  // Wine could not be run
};

// Replays the script over our platform, on a scratch machine image of its
// own; one answer a line.
std::vector<std::string> ReplayOverOurs(const std::vector<std::string>& script);

// Sequences first..first+count-1 of the kind drawn from `seed`.
Comparison Compare(WineRunner& wine, SequenceKind kind, uint32_t seed, int first, int count);

// The fewest lines of the difference's sequence that still answer
// differently at some line, found by leaving out one line at a time.
Difference Minimize(WineRunner& wine, const Difference& difference);

}  // namespace wine_check

#endif
