// lstrcmp and lstrcmpi: the word-sort order of code page 1252, checked
// against what wine's lstrcmpA and lstrcmpiA report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win16.h"

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(Lstrcmp, OrdersAsAWordSort) {
    // Signs of lstrcmpA and lstrcmpiA under wine (code page 1252).
    struct Case {
        const char* a;
        const char* b;
        int cmp;
        int cmpi;
    } cases[] = {
        {"a", "B", -1, -1},
        {"A", "b", -1, -1},
        {"a", "A", -1, 0},  // lower case first, and no difference without case
        {"A", "a", 1, 0},
        {"abc", "abcd", -1, -1},
        {"abc", "ABD", -1, -1},
        {"C:\\WINDOWS", "c:\\windows", 1, 0},
        {"C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS", 1, 1},
        {"_", "a", -1, -1},  // symbols before digits before letters
        {"1", "a", -1, -1},
        {"\\", "1", -1, -1},
        {"_", "\\", 1, 1},
        {".", "\\", -1, -1},
        {" ", "!", -1, -1},
        {"$", "1", -1, -1},
        {"@", "[", -1, -1},
        {"a]", "a[", 1, 1},
        {"\x80", "$", 1, 1},  // the euro sign among the currency signs
        {"-", "a", -1, -1},   // hyphen and apostrophe are passed over first
        {"co-op", "coop", 1, 1},
        {"coop", "co-op", -1, -1},
        {"co-op", "cop", -1, -1},
        {"it's", "its", 1, 1},
        {"'", "-", -1, -1},
        {"a-", "a'", 1, 1},
        {"\x01", "a", -1, -1},
        {"\x7f", "", 1, 1},
        {"a\x7f", "a", 1, 1},
        {"\xe9", "e", 1, 1},  // accented letters sort with their letter
        {"\xe9", "f", -1, -1},
        {"\xe9", "E", 1, 1},
        {"\xc9", "\xe9", 1, 0},
        {"A", "\xc0", -1, -1},
        {"\xe0", "b", -1, -1},
        {"Z", "\xe9", 1, 1},
        {"\xff", "\x9f", -1, 0},
        {"\x9a", "\x8a", -1, 0},
        {"\xf0", "d", 1, 1},
        {"\xfe", "t", 1, 1},
        {"\xfe", "z", -1, -1},
        {"\xe6", "af", -1, -1},  // the ae ligature sorts as "ae"
        {"\xb2", "2", 1, 1},
        {"\xbd", "1", -1, -1},
        {"\xad", "a", -1, -1},
        {"", "a", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(Sign(lstrcmp(c.a, c.b)), c.cmp);
        EXPECT_EQ(Sign(lstrcmpi(c.a, c.b)), c.cmpi);
    }
}

// Wine also calls some different texts equal: sharp s and "ss", the ae
// ligature and "ae", '^' and the modifier circumflex (0x88), and a text
// with a soft hyphen (0xAD) and one without. Here only texts that are the
// same letter for letter are equal (for lstrcmpi: after case folding), so
// that two different names on the disk never match; they still sort side
// by side.
TEST(Lstrcmp, OnlyTheSameLettersAreEqual) {
    const char* pairs[][2] = {
        {"stra\xdf" "e", "strasse"}, {"\xe6", "ae"}, {"^", "\x88"}, {"a\xad" "b", "ab"},
    };
    for (auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair[0]) + " / " + pair[1]);
        EXPECT_NE(lstrcmp(pair[0], pair[1]), 0);
        EXPECT_NE(lstrcmpi(pair[0], pair[1]), 0);
        EXPECT_EQ(Sign(lstrcmpi(pair[0], pair[1])), -Sign(lstrcmpi(pair[1], pair[0])));
    }
    EXPECT_EQ(lstrcmpi("C:\\Program Files\\\xc9T\xc9", "c:\\program files\\\xe9t\xe9"), 0);
    EXPECT_EQ(lstrcmpi(" INSTALLATION", " installation"), 0);
}

TEST(Lstrcmp, NullSortsFirst) {
    EXPECT_EQ(lstrcmp(nullptr, nullptr), 0);
    EXPECT_LT(lstrcmp(nullptr, ""), 0);
    EXPECT_GT(lstrcmpi("a", nullptr), 0);
}

// Every byte alone, sorted with lstrcmpi by wine (bubble sort; bytes that
// compare equal may stand either way round).
const unsigned char kWineSingleByteOrder[] = {
    0xad, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13,
    0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f, 0x7f, 0x27, 0x2d,
    0x96, 0x97, 0x20, 0xa0, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26,
    0x28, 0x29, 0x2a, 0x2c, 0x2e, 0x2f, 0x3a, 0x3b, 0x3f, 0x40, 0x5b, 0x5c, 0x5d, 0x5e, 0x88,
    0x5f, 0x60, 0x7b, 0x7c, 0x7d, 0x7e, 0xa1, 0xa6, 0xa8, 0xaf, 0xb4, 0xb8, 0xbf, 0x98, 0x91,
    0x92, 0x82, 0x93, 0x94, 0x84, 0x8b, 0x9b, 0xa2, 0xa3, 0xa4, 0xa5, 0x80, 0x2b, 0x3c, 0x3d,
    0x3e, 0xb1, 0xab, 0xbb, 0xd7, 0xf7, 0xa7, 0xa9, 0xac, 0xae, 0xb0, 0xb5, 0xb6, 0xb7, 0x85,
    0x86, 0x87, 0x95, 0x89, 0x81, 0x8d, 0x8f, 0x90, 0x9d, 0x30, 0xbc, 0xbd, 0xbe, 0x31, 0xb9,
    0x32, 0xb2, 0x33, 0xb3, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x41, 0x61, 0xaa, 0xe1, 0xc1,
    0xc0, 0xe0, 0xe2, 0xc2, 0xe4, 0xc4, 0xc3, 0xe3, 0xe5, 0xc5, 0xe6, 0xc6, 0x62, 0x42, 0x63,
    0x43, 0xe7, 0xc7, 0x64, 0x44, 0xf0, 0xd0, 0x65, 0x45, 0xc9, 0xe9, 0xe8, 0xc8, 0xca, 0xea,
    0xcb, 0xeb, 0x66, 0x46, 0x83, 0x47, 0x67, 0x48, 0x68, 0x49, 0x69, 0xcd, 0xed, 0xec, 0xcc,
    0xce, 0xee, 0xcf, 0xef, 0x4a, 0x6a, 0x4b, 0x6b, 0x4c, 0x6c, 0x4d, 0x6d, 0x4e, 0x6e, 0xf1,
    0xd1, 0x4f, 0x6f, 0xba, 0xf3, 0xd3, 0xd2, 0xf2, 0xf4, 0xd4, 0xf6, 0xd6, 0xd5, 0xf5, 0xd8,
    0xf8, 0x9c, 0x8c, 0x70, 0x50, 0x71, 0x51, 0x72, 0x52, 0x73, 0x53, 0x9a, 0x8a, 0xdf, 0x54,
    0x74, 0xde, 0xfe, 0x99, 0x75, 0x55, 0xfa, 0xda, 0xd9, 0xf9, 0xfb, 0xdb, 0xfc, 0xdc, 0x76,
    0x56, 0x77, 0x57, 0x78, 0x58, 0x79, 0x59, 0xfd, 0xdd, 0x9f, 0xff, 0x7a, 0x5a, 0x9e, 0x8e,
};

TEST(Lstrcmpi, SortsSingleBytesAsWineDoes) {
    ASSERT_EQ(sizeof kWineSingleByteOrder, 255u);
    for (size_t i = 0; i < 255; ++i) {
        for (size_t j = i + 1; j < 255; ++j) {
            char a[2] = {static_cast<char>(kWineSingleByteOrder[i]), 0};
            char b[2] = {static_cast<char>(kWineSingleByteOrder[j]), 0};
            ASSERT_LE(lstrcmpi(a, b), 0) << std::hex << int(kWineSingleByteOrder[i]) << " / "
                                         << int(kWineSingleByteOrder[j]);
        }
    }
}

// Sorting needs a consistent order: the sign flips with the arguments, a
// sorted list stays sorted for every pair, and lstrcmpi says equal exactly
// for texts that are the same after folding case.
TEST(Lstrcmp, IsAConsistentOrder) {
    std::vector<std::string> texts = {"", "a", "A", "ab", "a-b", "ab-", "a'b", "-ab", "\xe4" "b",
                                      "\xc4" "B", "ae", "\xe6", "\xc6", "AE", "ss", "\xdf", "S\xdf",
                                      "co-op", "coop", "COOP", "Co-Op", "a\x01" "b", "1", "\xb9",
                                      "\xbd", "C:\\A", "c:\\a", "C:\\A\\B", "^", "\x88", "~", "a~"};
    for (int c = 1; c < 256; ++c) texts.emplace_back(1, static_cast<char>(c));
    for (auto* compare : {&lstrcmp, &lstrcmpi}) {
        std::vector<std::string> sorted = texts;
        std::stable_sort(sorted.begin(), sorted.end(), [compare](const std::string& x, const std::string& y) {
            return compare(x.c_str(), y.c_str()) < 0;
        });
        for (size_t i = 0; i < sorted.size(); ++i) {
            for (size_t j = i + 1; j < sorted.size(); ++j) {
                const char* x = sorted[i].c_str();
                const char* y = sorted[j].c_str();
                ASSERT_LE(compare(x, y), 0) << x << " / " << y;
                ASSERT_EQ(Sign(compare(x, y)), -Sign(compare(y, x))) << x << " / " << y;
            }
        }
    }
    for (const std::string& x : texts) {
        for (const std::string& y : texts) {
            std::string foldedX = x;
            std::string foldedY = y;
            AnsiLower(foldedX.data());
            AnsiLower(foldedY.data());
            ASSERT_EQ(lstrcmpi(x.c_str(), y.c_str()) == 0, foldedX == foldedY) << x << " / " << y;
            ASSERT_EQ(lstrcmp(x.c_str(), y.c_str()) == 0, x == y) << x << " / " << y;
        }
    }
}

}  // namespace
