/*
 * Runs tables of patterns through DosPattern, first those that parse and then match or miss a
 * name, then those that Parse must refuse.
 */
#include "host/dos/wildcard.h"

#include <gtest/gtest.h>

namespace {

TEST(DosPatternTest, MatchesFieldByField) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } rows[] = {
        {"*.*", "README.TXT", true},     {"*.*", "README", true},
        {"*.*", ".", true},              {"*.*", "..", true},
        {"*", "README", true},           {"*", "README.TXT", false},
        {"*.TXT", "README.TXT", true},   {"*.TXT", "README", false},
        {"*.T?T", "A.TXT", true},        {"*.T?", "A.TXT", false},
        {"READ????.TXT", "README.TXT", true},  // ? matches the padding too
        {"?????.TXT", "README.TXT", false},
        {"A*B.TXT", "AXYZ.TXT", true},   // what follows a star in its field is ignored
        {"readme.txt", "README.TXT", true},
        {"README.", "README", true},     {"README.", "README.TXT", false},
        {"PROG~FBU", "PROG~FBU", true},  {"PROG~FBU.*", "PROG~FBU", true},
        {".", ".", true},                {".", "..", false},
        {"..", "..", true},              {"?", ".", true},
    };
    for (const auto& row : rows) {
        host::dos::DosPattern pattern;
        // Parse writes into the pattern's fields as it goes, so Matches means something only after
        // it succeeds.
        ASSERT_TRUE(pattern.Parse(row.pattern)) << row.pattern;
        EXPECT_EQ(pattern.Matches(row.name), row.matches) << row.pattern << " vs " << row.name;
    }
}

TEST(DosPatternTest, RefusesPatternsNoShortNameCanMatch) {
    for (const char* bad : {"", "Program Files", "A.B.C", "ABCDEFGHI", "A.ABCD", "A+B.TXT", "[1].*"}) {
        host::dos::DosPattern pattern;
        EXPECT_FALSE(pattern.Parse(bad)) << bad;
    }
}

}  // namespace
