// wsprintf and wnsprintf: conversions as wine's wsprintfA gives them, and
// the bounds of the output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win16.h"

namespace {

struct Formatted {
    std::string text;
    int returned;
};

Formatted Format(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int returned = wvsprintf(buffer, format, args);
    va_end(args);
    return {buffer, returned};
}

struct ConversionCase {
    const char* format;
    Formatted actual;
    const char* expected;
};

// Every expected text here is what wsprintfA printed under wine.
TEST(Wsprintf, Conversions) {
    const char* none = nullptr;
    const ConversionCase cases[] = {
        {"%3d%%", Format("%3d%%", 5), "  5%"},
        {"%3d%%", Format("%3d%%", 100), "100%"},
        {"%3d", Format("%3d", -5), " -5"},
        {"%3d", Format("%3d", 12345), "12345"},
        {"%-4d|", Format("%-4d|", 7), "7   |"},
        {"%04d", Format("%04d", -7), "-007"},
        {"%-04d|", Format("%-04d|", 7), "7   |"},
        {"%i", Format("%i", 42), "42"},
        {"%d", Format("%d", -2147483647 - 1), "-2147483648"},
        {"%u", Format("%u", -1), "4294967295"},
        {"%x", Format("%x", 255), "ff"},
        {"%X", Format("%X", 255), "FF"},
        {"%#x", Format("%#x", 255), "0xff"},
        {"%08lX", Format("%08lX", static_cast<DWORD>(0xabcdef)), "00ABCDEF"},
        {"%ld", Format("%ld", static_cast<LONG>(-123456)), "-123456"},
        {"%li", Format("%li", static_cast<LONG>(-5)), "-5"},
        {"%lu", Format("%lu", static_cast<DWORD>(4000000000u)), "4000000000"},
        {"%lx", Format("%lx", static_cast<DWORD>(0xdeadbeef)), "deadbeef"},
        // A precision is the fewest characters of a number, its sign included.
        {"%.3d", Format("%.3d", 5), "005"},
        {"%5.3d|", Format("%5.3d|", -5), "  -05|"},
        {"%08.3d|", Format("%08.3d|", 5), "00000005|"},
        {"%.5x|", Format("%.5x|", 10), "0000a|"},
        {"%.0d|", Format("%.0d|", 0), "0|"},
        {"%s", Format("%s", "C:\\APP"), "C:\\APP"},
        {"%s", Format("%s", none), "(null)"},
        {"%5s|", Format("%5s|", "ab"), "   ab|"},
        {"%-5s|", Format("%-5s|", "ab"), "ab   |"},
        {"%05s|", Format("%05s|", "ab"), "   ab|"},
        {"%.2s|", Format("%.2s|", "abcdef"), "ab|"},
        {"%5.2s|", Format("%5.2s|", "abcdef"), "   ab|"},
        {"%.0s|", Format("%.0s|", "abc"), "abc|"},  // precision 0 counts as none
        {"%c%c", Format("%c%c", 'x', 'y'), "xy"},
        {"%3c|", Format("%3c|", 'x'), "  x|"},
        {"%-5c|", Format("%-5c|", 'z'), "z    |"},
        {"%05c|", Format("%05c|", 'z'), "    z|"},
        {"%q", Format("%q", 1), "q"},  // an unknown letter stands for itself
        {"%+d", Format("%+d", 5), "+d"},
        {"abc%", Format("abc%", 1), "abc"},
        {"[%s] %s=%s (%s)", Format("[%s] %s=%s (%s)", "Section", "Item", "Old", "win.ini"),
         "[Section] Item=Old (win.ini)"},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.actual.text, c.expected);
        EXPECT_EQ(c.actual.returned, static_cast<int>(std::strlen(c.expected)));
    }
}

// The host writes at most 1024 bytes. Wine then returns 1024 although it
// stores 1023 characters and the terminator; here the result is always the
// number of characters stored.
TEST(Wsprintf, StopsAtTheHostLimit) {
    struct Case {
        size_t length;
        size_t stored;
    } cases[] = {{1000, 1000}, {1023, 1023}, {1024, 1023}, {3000, 1023}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        std::vector<char> buffer(4096, '#');
        int returned = wsprintf(buffer.data(), "%s", text.c_str());
        EXPECT_EQ(returned, static_cast<int>(c.stored));
        EXPECT_EQ(std::strlen(buffer.data()), c.stored);
        EXPECT_EQ(buffer[c.stored + 1], '#');
    }
}

// wnsprintf never writes more than its size and always terminates. Wine
// returns -1 when it cuts (and already when the text fills the buffer
// exactly); here the result is the number of characters stored.
TEST(Wnsprintf, CutsToTheBuffer) {
    struct Case {
        int size;
        const char* format;
        const char* argument;
        const char* stored;  // null: nothing written
    } cases[] = {
        {5, "%s", "abcdefgh", "abcd"}, {5, "%s", "abc", "abc"},   {5, "%s", "abcd", "abcd"},
        {4, "ab%5s", "x", "ab "},      {1, "%s", "abc", ""},      {0, "%s", "abc", nullptr},
        {-1, "%s", "abc", nullptr},    {2, "%%%s", "x", "%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " size " + std::to_string(c.size));
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        int returned = wnsprintf(buffer, c.size, c.format, c.argument);
        if (c.stored == nullptr) {
            EXPECT_EQ(returned, 0);
            EXPECT_EQ(buffer[0], '#');
            continue;
        }
        EXPECT_STREQ(buffer, c.stored);
        EXPECT_EQ(returned, static_cast<int>(std::strlen(c.stored)));
        EXPECT_EQ(buffer[c.size], '#');
    }
}

}  // namespace
