// Bounds of the text copies and the code page's letter case.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "win16.h"

namespace {

constexpr char kUnwritten = '#';

struct Buffer {
    char bytes[16];
    Buffer() { std::memset(bytes, kUnwritten, sizeof bytes); }
    explicit Buffer(const char* text) : Buffer() { std::strcpy(bytes, text); }
    // Bytes from `from` on that are still as the buffer started.
    bool UntouchedFrom(size_t from) const {
        for (size_t i = from; i < sizeof bytes; ++i) {
            if (bytes[i] != kUnwritten) return false;
        }
        return true;
    }
};

TEST(Lstrcpyn, CopiesAtMostSizeMinusOneAndTerminates) {
    struct Case {
        const char* source;
        int size;
        const char* expected;  // null: the buffer stays untouched
    } cases[] = {
        {"abcdef", 4, "abc"}, {"abcdef", 7, "abcdef"}, {"abcdef", 10, "abcdef"},
        {"abc", 1, ""},       {"", 5, ""},             {"abcdef", 0, nullptr},
        {"abcdef", -3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " size " + std::to_string(c.size));
        Buffer buffer;
        EXPECT_EQ(lstrcpyn(buffer.bytes, c.source, c.size), buffer.bytes);
        if (c.expected == nullptr) {
            EXPECT_TRUE(buffer.UntouchedFrom(0));
            continue;
        }
        EXPECT_STREQ(buffer.bytes, c.expected);
        // Nothing beyond the terminator is written.
        EXPECT_TRUE(buffer.UntouchedFrom(std::strlen(c.expected) + 1));
    }
}

TEST(Lstrcatn, AppendsWithinTheWholeBuffer) {
    struct Case {
        const char* start;
        const char* source;
        int size;
        const char* expected;
    } cases[] = {
        {"ab", "cdef", 10, "abcdef"}, {"ab", "cdef", 5, "abcd"}, {"ab", "cdef", 3, "ab"},
        {"", "cdef", 3, "cd"},        {"abc", "", 4, "abc"},     {"abc", "x", 4, "abc"},
        {"abc", "x", 0, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "+" + c.source + " size " + std::to_string(c.size));
        Buffer buffer(c.start);
        EXPECT_EQ(lstrcatn(buffer.bytes, c.source, c.size), buffer.bytes);
        EXPECT_STREQ(buffer.bytes, c.expected);
        size_t end = std::strlen(c.expected) + 1;
        EXPECT_TRUE(buffer.UntouchedFrom(end > std::strlen(c.start) + 1 ? end : std::strlen(c.start) + 1));
    }
}

TEST(Lstrcatn, LeavesADestinationThatIsNotTerminatedWithinSize) {
    Buffer buffer;
    std::memcpy(buffer.bytes, "abcd", 4);  // no terminator in the first 4 bytes
    lstrcatn(buffer.bytes, "xyz", 4);
    EXPECT_EQ(std::string(buffer.bytes, 4), "abcd");
    EXPECT_TRUE(buffer.UntouchedFrom(4));
}

TEST(TextFunctions, CopyAppendAndLength) {
    char buffer[16];
    EXPECT_EQ(lstrcpy(buffer, "C:\\"), buffer);
    EXPECT_EQ(lstrcat(buffer, "WINDOWS"), buffer);
    EXPECT_STREQ(buffer, "C:\\WINDOWS");
    EXPECT_EQ(lstrlen(buffer), 10);
    EXPECT_EQ(lstrlen(""), 0);
    // As the host (checked with wine): a null text gives 0 for its length,
    // and a copy from it fails with NULL.
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrcpy(buffer, nullptr), nullptr);
    EXPECT_EQ(lstrcpyn(buffer, nullptr, 5), nullptr);
    EXPECT_STREQ(buffer, "C:\\WINDOWS");
}

// Upper and lower case of code page 1252, byte for byte as wine's
// CharUpperA and CharLowerA give them.
TEST(AnsiCase, MapsTheLettersOfTheCodePage) {
    auto expectedUpper = [](int c) {
        if (c >= 'a' && c <= 'z') return c - 32;
        if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
        if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;
        if (c == 0xFF) return 0x9F;
        return c;
    };
    for (int c = 1; c < 256; ++c) {
        SCOPED_TRACE(c);
        char text[2] = {static_cast<char>(c), 0};
        AnsiUpper(text);
        EXPECT_EQ(static_cast<unsigned char>(text[0]), expectedUpper(c));
        int upper = expectedUpper(c);
        if (upper != c) {
            char capital[2] = {static_cast<char>(upper), 0};
            AnsiLower(capital);
            EXPECT_EQ(static_cast<unsigned char>(capital[0]), c);
        }
    }
    char sharp[] = "stra\xdf" "e";
    EXPECT_STREQ(AnsiUpper(sharp), "STRA\xdf" "E");  // sharp s has no capital
}

TEST(AnsiCase, ConvertsASingleCharacterPassedInThePointer) {
    auto asPointer = [](unsigned char c) { return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(c)); };
    EXPECT_EQ(AnsiUpper(asPointer('q')), asPointer('Q'));
    EXPECT_EQ(AnsiLower(asPointer(0xC9)), asPointer(0xE9));
}

}  // namespace
