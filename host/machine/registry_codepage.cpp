/*
 * Converts registry text one element at a time, so a string of n bytes gives n units and the
 * reverse, and a byte image is twice the unit count. String data goes through both layers: ANSI to
 * units to little-endian bytes for storing, and back in the opposite order. Name matching rests on
 * FoldCase, which CompareNames and SameName share, so order and equality agree.
 */
#include "host/machine/registry_codepage.h"

#include <algorithm>

#include "host/machine/codepage.h"

namespace host::registry {

char16_t AnsiToUnit(unsigned char c) { return codepage::ToUnit(c); }

std::u16string AnsiToUtf16(std::string_view ansi) {
    std::u16string text;
    text.reserve(ansi.size());
    for (char c : ansi) text.push_back(AnsiToUnit(static_cast<unsigned char>(c)));
    return text;
}

std::string Utf16ToAnsi(std::u16string_view text) {
    std::string ansi;
    ansi.reserve(text.size());
    for (char16_t unit : text) {
        // Stays in place when FromUnit stores nothing; its result is not looked at.
        unsigned char c = '?';
        codepage::FromUnit(unit, &c);
        ansi.push_back(static_cast<char>(c));
    }
    return ansi;
}

char16_t FoldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    // 0xC9 becomes 0xE9. 0xD7 is the multiplication sign, which has no case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    switch (c) {
        case 0x0160: return 0x0161;  // S caron
        case 0x0152: return 0x0153;  // OE
        case 0x017D: return 0x017E;  // Z caron
        case 0x0178: return 0x00FF;  // Y diaeresis
        default: return c < 0x100 ? c : codepage::LowerUnit(c);
    }
}

int CompareNames(std::u16string_view a, std::u16string_view b) {
    const size_t common = std::min(a.size(), b.size());
    // Folding goes to lower case, which places the characters between 'Z' and 'a': "A_" sorts
    // before "AB", as 0x5F is below 0x62.
    for (size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) continue;
        const char16_t x = FoldCase(a[i]);
        const char16_t y = FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && (a == b || CompareNames(a, b) == 0);
}

std::string Utf16ToBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::u16string BytesToUtf16(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Adding to i rather than subtracting from size() keeps empty input from wrapping around.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Without the unsigned casts a byte such as 0xE9 could be sign-extended and fill the high
        // half.
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return text;
}

std::string AnsiDataToStored(std::string_view ansi) {
    return Utf16ToBytes(AnsiToUtf16(ansi));
}

std::string StoredDataToAnsi(std::string_view stored) {
    return Utf16ToAnsi(BytesToUtf16(stored));
}

}  // namespace host::registry
