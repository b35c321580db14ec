// The lines of the hive format. The expected texts are what Wine 8.0
// (Debian 8.0~repack-4) wrote into user.reg for the same data, set through
// RegSetValueExW / RegCreateKeyExW in a probe program.
#include "host/machine/registry_text.h"

#include <gtest/gtest.h>

#include "host/machine/registry_codepage.h"

namespace host::registry {
namespace {

std::string Bytes(std::initializer_list<int> bytes) {
    std::string data;
    for (int b : bytes) data.push_back(static_cast<char>(b));
    return data;
}

std::string Counting(size_t count) {
    std::string data;
    for (size_t i = 0; i < count; ++i) data.push_back(static_cast<char>(i));
    return data;
}

// A line as the hive parser hands it over: continuations joined.
std::string Joined(std::string text) {
    for (size_t at; (at = text.find("\\\n  ")) != std::string::npos;) text.erase(at, 4);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

struct EscapeCase {
    std::u16string text;
    Quoting quoting;
    std::string written;
};

TEST(RegistryText, EscapesAsWineDoes) {
    const EscapeCase cases[] = {
        // Backslash, quote and the named controls; other controls in octal,
        // DEL as it is.
        {u"q\"b\\n\nt\tr\r\x01\x1f\x7f~", Quoting::String, "q\\\"b\\\\n\\nt\\tr\\r\\1\\37\x7f~"},
        // Octal and hex numbers grow to full width only before a digit that
        // would join them.
        {u"\a\b\x1b\f\v|\x01" u"5|\x01" u"8|" + std::u16string(1, u'\0') + u"1|" +
             std::u16string(1, u'\0') + u"9|\xe9" u"F|\xe9" u"g|\xe9" u"0|\x7f|\x1f" u"7",
         Quoting::String,
         "\\a\\b\\e\\f\\v|\\0015|\\18|\\0001|\\09|\\x00e9F|\\xe9g|\\x00e90|\x7f|\\0377"},
        {u"\x0100" u"a|\x0fff" u"f|\x1000" u"a|\xffff|\xd83c\xdf0e", Quoting::String,
         "\\x0100a|\\x0ffff|\\x1000a|\\xffff|\\xd83c\\xdf0e"},
        // Key names escape the brackets and leave the double quote.
        {u"K\xe9[]\"'\x7f\x01x", Quoting::KeyName, "K\\xe9\\[\\]\"'\x7f\\1x"},
        {u"Br[ack]et", Quoting::KeyName, "Br\\[ack\\]et"},
        {u"name[br]", Quoting::String, "name[br]"},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(EscapeText(c.text, c.quoting), c.written);
        const char end = c.quoting == Quoting::String ? '"' : ']';
        const std::string line = c.written + end;
        size_t pos = 0;
        std::u16string read;
        ASSERT_TRUE(ReadEscaped(line, &pos, end, &read)) << c.written;
        EXPECT_EQ(read, c.text) << c.written;
        EXPECT_EQ(pos, line.size());
    }
}

TEST(RegistryText, ReadsHandEditedText) {
    // UTF-8 in the file, a stray byte that starts no sequence, \x without
    // digits, and an escaped ordinary character.
    const std::string line = "\xc3\xa9\xf0\x9f\x8c\x8e\xff\\x\\q\"";
    size_t pos = 0;
    std::u16string read;
    ASSERT_TRUE(ReadEscaped(line, &pos, '"', &read));
    EXPECT_EQ(read, std::u16string(u"\xe9\xd83c\xdf0e\xff" u"xq"));
    pos = 0;
    EXPECT_FALSE(ReadEscaped("no end\\\"", &pos, '"', &read));
}

struct ValueCase {
    Value value;
    std::string written;
};

TEST(RegistryText, WritesValuesAsWineDoesAndReadsThemBack) {
    const ValueCase cases[] = {
        {{u"", kRegSz, AnsiDataToStored(std::string("default", 8))}, "@=\"default\"\n"},
        {{u"wide", kRegSz, Utf16ToBytes(std::u16string(u"\x4e00x\x20ac") + u'\0')},
         "\"wide\"=\"\\x4e00x\\x20ac\"\n"},
        // A string without its terminating null is no text: it is a byte
        // list, the odd byte included.
        {{u"odd", kRegSz, Bytes({0x61, 0x00, 0x62})}, "\"odd\"=hex(1):61,00,62\n"},
        {{u"ctl", kRegSz,
          AnsiDataToStored("\a\b\x1b\f\v|\x01" "5|\x01" "8|" + std::string(1, '\0') + "1|" +
                           std::string(1, '\0') + "9|\xe9" "F|\xe9" "g|")},
         "\"ctl\"=hex(1):07,00,08,00,1b,00,0c,00,0b,00,7c,00,01,00,35,00,7c,00,01,00,38,00,\\\n"
         "  7c,00,00,00,31,00,7c,00,00,00,39,00,7c,00,e9,00,46,00,7c,00,e9,00,67,00,7c,\\\n"
         "  00\n"},
        {{u"bin", kRegBinary, Counting(100)},
         "\"bin\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
         "  17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,2f,\\\n"
         "  30,31,32,33,34,35,36,37,38,39,3a,3b,3c,3d,3e,3f,40,41,42,43,44,45,46,47,48,\\\n"
         "  49,4a,4b,4c,4d,4e,4f,50,51,52,53,54,55,56,57,58,59,5a,5b,5c,5d,5e,5f,60,61,\\\n"
         "  62,63\n"},
        // The break comes after the first byte already when the name is long.
        {{u"A_long_value_name_to_see_where_the_hex_lines_wrap_"
          u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
          kRegBinary, Counting(40)},
         "\"A_long_value_name_to_see_where_the_hex_lines_wrap_"
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"=hex:00,\\\n"
         "  01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,\\\n"
         "  1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27\n"},
        {{u"name\"quote", kRegSz, AnsiDataToStored(std::string("x", 2))},
         "\"name\\\"quote\"=\"x\"\n"},
        {{u"device", 0xffff0012u, Bytes({0x5c, 0x00})}, "\"device\"=hex(ffff0012):5c,00\n"},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(RenderValue(c.value), c.written);
        Value read;
        ASSERT_TRUE(ParseValue(Joined(c.written), &read)) << c.written;
        EXPECT_EQ(read.name, c.value.name) << c.written;
        EXPECT_EQ(read.type, c.value.type) << c.written;
        EXPECT_EQ(read.data, c.value.data) << c.written;
    }
}

TEST(RegistryText, RefusesMalformedValues) {
    for (const char* line : {"\"a\"=", "\"a\"=\"unterminated", "\"a\"=\"x\" trailing",
                             "\"a\"=dword:", "\"a\"=dword:123456789", "\"a\"=hex:zz",
                             "\"a\"=hex:01,,02", "\"a\"=hex(:01", "\"a\"=str(2)\"x\"",
                             "\"a\"=bogus:1", "name=\"x\"", "\"a\"\"x\""}) {
        Value value;
        EXPECT_FALSE(ParseValue(line, &value)) << line;
    }
}

TEST(RegistryText, KeyLines) {
    std::vector<std::u16string> path;
    std::optional<int64_t> seconds;
    // A key of the fixture's user.reg whose name lies outside every code page.
    const std::string line =
        "[Control Panel\\\\International\\\\\\xd83c\\xdf0e\\xd83c\\xdf0f] 1797944949";
    ASSERT_TRUE(ParseKeyLine(line, &path, &seconds));
    EXPECT_EQ(path, (std::vector<std::u16string>{u"Control Panel", u"International",
                                                 u"\xd83c\xdf0e\xd83c\xdf0f"}));
    EXPECT_EQ(seconds, 1797944949);
    EXPECT_EQ(RenderKeyLine(path, 1797944949), line);

    // The hive's root, as Wine writes it when the root holds values.
    ASSERT_TRUE(ParseKeyLine("[] 1797949004", &path, &seconds));
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(RenderKeyLine({}, 1797949004), "[] 1797949004");

    ASSERT_TRUE(ParseKeyLine("[Old\\\\Style]", &path, &seconds));
    EXPECT_FALSE(seconds.has_value());
    EXPECT_FALSE(ParseKeyLine("[Unclosed 12", &path, &seconds));

    // Times past what a FILETIME holds read as no time, without overflow.
    const struct {
        const char* line;
        std::optional<int64_t> seconds;
    } times[] = {
        {"[A] 99999999999999999999", std::nullopt},
        {"[A] 9223372036854775807", std::nullopt},
        {"[A] 1833029933771", std::nullopt},
        {"[A] 1833029933770", 1833029933770},
        {"[A] 0", 0},
    };
    for (const auto& time : times) {
        ASSERT_TRUE(ParseKeyLine(time.line, &path, &seconds)) << time.line;
        EXPECT_EQ(seconds, time.seconds) << time.line;
    }
    EXPECT_EQ(UnixSecondsToFileTime(kMaxKeyLineSeconds) / 10000000ULL, UINT64_MAX / 10000000ULL);
}

TEST(RegistryText, TimeLines) {
    // From the fixture: "[Software\\Borland\\...\\INIT] 1797944952" with
    // "#time=1dd9215a33a4e7a".
    const uint64_t fileTime = 0x1dd9215a33a4e7aULL;
    EXPECT_EQ(FileTimeToUnixSeconds(fileTime), 1797944952);
    EXPECT_EQ(RenderTimeLine(fileTime), "#time=1dd9215a33a4e7a");
    EXPECT_EQ(FileTimeToUnixSeconds(UnixSecondsToFileTime(1797944952)), 1797944952);
}

}  // namespace
}  // namespace host::registry
