/*
 * Pins the edge cases of the text helpers in tables and single checks, printing the failing input
 * for the table cases.
 */
#include <gtest/gtest.h>

#include "installlog/textutil.h"

namespace {

TEST(ParseDecimal, ReadsLikeTheLogWritesNumbers) {
    struct Case {
        const char* text;
        LONG value;
    } cases[] = {
        {"3", 3},        {" \t-1", -1}, {"+42x", 42},          {"", 0},
        {"abc", 0},      {"-", 0},      {"2147483647", 2147483647}, {"4294967295", -1},
        {"12 34", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

// Dots are refused only when they fill a component: ".HIDDEN" passes, "..." does not.
TEST(IsRemovableDirectory, RootsAndDotsAreNever) {
    struct Case {
        const char* directory;
        BOOL removable;
    } cases[] = {
        {"C:\\APP\\", TRUE},      {"C:\\APP\\\\", TRUE},    {"APP\\", TRUE},
        {"\\\\S\\SH\\DIR\\", TRUE}, {"C:\\.HIDDEN\\", TRUE}, {"", FALSE},
        {"C:\\", FALSE},          {"C:\\\\", FALSE},        {"C:", FALSE},
        {"\\", FALSE},            {"\\\\S\\SH\\", FALSE},   {"\\\\S\\", FALSE},
        {"C:\\APP\\..\\", FALSE}, {"C:\\.\\", FALSE},       {"C:\\A\\...\\", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(IsRemovableDirectory(c.directory), c.removable) << c.directory;
}

TEST(EqualFolded, FoldsAsciiOnlyAndStopsAtTheShorterText) {
    EXPECT_TRUE(EqualFolded("Made Dir: x", "MADE DIR: ", 10));
    // The shorter text differs at index 4, where its terminator meets the prefix's space.
    EXPECT_FALSE(EqualFolded("Made", "Made Dir: ", 10));
    // These bytes are one letter in two cases in the Windows Latin code page, yet stay different.
    EXPECT_FALSE(EqualFolded("\xe9", "\xc9", 1));
    // The length reaches past both texts; their common terminator at index 2 ends the comparison.
    EXPECT_TRUE(EqualFolded("ab", "ab", 10));
}

}  // namespace
