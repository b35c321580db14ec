/*
 * Converts between Windows-1252 and Unicode, with AnsiToUnicode as the one mapping behind both
 * UTF-8 directions. Utf8ToAnsi has no reverse table: it decodes a character, then tries the 256
 * codes in turn until one maps to it.
 */
#include "host/screen/ansi_text.h"

namespace host {

unsigned AnsiToUnicode(unsigned char character) {
    // 0x80..0x9F differ from Latin-1; 0 marks the five unused codes.
    static const unsigned kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (character >= 0x80 && character <= 0x9F) {
        unsigned mapped = kHigh[character - 0x80];
        return mapped != 0 ? mapped : 0xFFFD;
    }
    return character;
}

std::string AnsiToUtf8(unsigned char character) {
    unsigned code = AnsiToUnicode(character);
    // Unused codes are not blanked: they arrive as 0xFFFD, the highest value possible here, so
    // three bytes are enough below.
    if (code < 0x20 || code == 0x7F) return " ";
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::string Utf8ToAnsi(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            i++;
            continue;
        }
        // The mask drops the length bits of the lead byte: for E2 82 AC the length is 3, 0xE2 &
        // 0x0F leaves 0x2, and the loop builds 0x20AC, found below as ANSI 0x80.
        unsigned code = length == 1 ? lead : lead & (0x7F >> length);
        bool whole = true;
        for (int k = 1; k < length; k++) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            whole = whole && (next >> 6) == 0x2;
            code = (code << 6) | (next & 0x3F);
        }
        // After a broken sequence only the lead byte is skipped, so a character that begins inside
        // it is still read.
        i += whole ? length : 1;
        if (!whole) continue;
        for (unsigned c = 0; c < 256; c++) {
            // The unused codes all map to 0xFFFD; without the second test, a U+FFFD in the text
            // would come out as 0x81.
            if (AnsiToUnicode(static_cast<unsigned char>(c)) == code && code != 0xFFFD) {
                out += static_cast<char>(c);
                break;
            }
        }
    }
    return out;
}

}  // namespace host
