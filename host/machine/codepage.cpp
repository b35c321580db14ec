/*
 * Converts text between a single-byte ANSI code page, UTF-16 units and UTF-8, using lookup tables
 * held in one current page for the whole process. A page is built in two steps: its 256 units are
 * filled, from the fixed 1252 table or from iconv, and Index then derives the reverse and
 * upper-case tables from them. ImageCodePage only reads a number from the hive; the page changes
 * when a number goes to Use. The byte conversions and Upper follow the current page, while
 * DecodeUtf8 and LowerUnit do not depend on it.
 */
#include "host/machine/codepage.h"

#include <fcntl.h>
#include <iconv.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace host::codepage {

// Indexed by byte minus 0x80, so byte 0x80 gives U+20AC. The bytes 1252 leaves unused (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) hold their own number.
const char16_t k1252HighUnits[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

namespace {

// Unicode's letter case, which Wine's own tables follow. Made once for the
// process and never freed: every non-ASCII letter folded asks for it.
locale_t UnicodeLocale() {
    // newlocale returns null when the system lacks this locale. That result is kept as well, so
    // callers test it and fall back to the Latin functions.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

char16_t LatinLower(char16_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char16_t>(c + 0x20);
    // 0xC9 becomes 0xE9. 0xD7 is the multiplication sign; adding 0x20 would turn it into the
    // division sign, 0xF7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    switch (c) {
        case 0x0160: return 0x0161;
        case 0x0152: return 0x0153;
        case 0x017D: return 0x017E;
        case 0x0178: return 0x00FF;
        default: return c;
    }
}

char16_t LatinUpper(char16_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<char16_t>(c - 0x20);
    // Stops at 0xFE because the capital of 0xFF is U+0178, which no fixed distance reaches; the
    // switch handles it.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    switch (c) {
        case 0x0161: return 0x0160;
        case 0x0153: return 0x0152;
        case 0x017E: return 0x017D;
        case 0x00FF: return 0x0178;
        default: return c;
    }
}

char16_t UpperUnit(char16_t unit) {
    if (unit < 0x80) return LatinUpper(unit);
    // Half of a surrogate pair is no character by itself, so it has no case.
    if (unit >= 0xD800 && unit < 0xE000) return unit;
    if (const locale_t locale = UnicodeLocale()) {
        const wint_t upper = towupper_l(unit, locale);
        // A result that does not fit in one unit is dropped and the unit stays as it was.
        return upper < 0x10000 ? static_cast<char16_t>(upper) : unit;
    }
    return LatinUpper(unit);
}

// One code page in both directions. Whoever fills `units` must call Index afterwards, or `bytes`
// and `upper` do not match them.
struct Page {
    unsigned number = kDefault;
    std::array<char16_t, 256> units{};
    // One entry for each possible char16_t, so a lookup needs no range check. The type is signed
    // and wider than a byte so that -1 can mean "no byte" beside 0 to 255.
    std::vector<int16_t> bytes = std::vector<int16_t>(0x10000, -1);  // by unit
    std::array<unsigned char, 256> upper{};

    void Index() {
        // Runs downwards so that, if two bytes share a unit, the lower byte is written last and
        // wins.
        for (int b = 255; b >= 0; --b) bytes[units[b]] = static_cast<int16_t>(b);
        for (int b = 0; b < 256; ++b) {
            // Needs the finished reverse table, since a capital may sit at any byte. In 1252, 0xFF
            // is U+00FF, its capital U+0178 is byte 0x9F, so upper[0xFF] is 0x9F. A capital the
            // page lacks leaves the byte unchanged.
            const int16_t byte = bytes[UpperUnit(units[b])];
            upper[b] = byte >= 0 ? static_cast<unsigned char>(byte) : static_cast<unsigned char>(b);
        }
    }
};

Page Make1252() {
    Page page;
    for (int b = 0; b < 256; ++b)
        page.units[b] = (b >= 0x80 && b < 0xA0) ? k1252HighUnits[b - 0x80] : static_cast<char16_t>(b);
    page.Index();
    return page;
}

// A single-byte code page as glibc's iconv converts it.
bool MakeFromIconv(unsigned number, Page* page) {
    char name[16];
    std::snprintf(name, sizeof name, "CP%u", number);
    // With the byte order named, iconv writes no byte order mark, so one character below U+10000
    // gives exactly two bytes.
    const iconv_t converter = iconv_open("UTF-16LE", name);
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    page->number = number;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[8] = {};
        char* inAt = &in;
        char* outAt = reinterpret_cast<char*>(out);
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        // Puts the converter back in its initial state, so that a byte that failed cannot affect
        // the next one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        const size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
        // A byte without a character, and one that takes more than one
        // byte (a lead byte: no single-byte page), stand for the control
        // character of their number.
        if (done == static_cast<size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 2) {
            if (b >= 0x80 && b < 0xA0) {
                page->units[b] = static_cast<char16_t>(b);
                continue;
            }
            iconv_close(converter);
            return false;
        }
        // The low byte comes first: AC 20 makes 0x20AC.
        page->units[b] = static_cast<char16_t>(out[0] | (out[1] << 8));
    }
    iconv_close(converter);
    page->Index();
    return true;
}

const Page& Default() {
    static const Page page = Make1252();
    return page;
}

// Starts as a copy of 1252, so conversions work before Use is ever called. Default stays untouched
// for Use to copy again.
Page& Current() {
    static Page page = Default();
    return page;
}

// The most of a hive that is read (as the registry reads at most).
constexpr off_t kLargestHive = off_t{256} << 20;

bool ReadHive(const std::string& path, std::string* text) {
    // O_NONBLOCK keeps the open from waiting on a FIFO; the type is checked right after, on the
    // descriptor itself, so the file checked is the file read.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestHive;
    if (ok) {
        text->resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < text->size()) {
            const ssize_t got = read(fd, text->data() + done, text->size() - done);
            // A read of 0 means the file became shorter than fstat said; it fails like an error,
            // because the rest of `text` would be zero bytes.
            ok = got > 0;
            if (ok) done += static_cast<size_t>(got);
        }
    }
    close(fd);
    return ok;
}

}  // namespace

unsigned ImageCodePage(const std::string& systemHive) {
    std::string text;
    if (!ReadHive(systemHive, &text)) return kDefault;
    // Each separator is two backslashes in the hive's text, hence four here. The leading newline
    // ties the match to the start of a line.
    static const std::string kKey = "\n[System\\\\CurrentControlSet\\\\Control\\\\Nls\\\\CodePage]";
    const size_t key = text.find(kKey);
    if (key == std::string::npos) return kDefault;
    // The section ends at the next line that opens with a bracket. For the last section this is
    // npos, which is larger than any position, so the check below still holds.
    const size_t end = text.find("\n[", key + kKey.size());
    static const std::string kValue = "\n\"ACP\"=\"";
    const size_t value = text.find(kValue, key);
    if (value == std::string::npos || value > end) return kDefault;
    // Stops at the closing quote. Text without digits gives 0 and an overflow gives the largest
    // value; both fall outside the range below and yield kDefault.
    const unsigned long number = std::strtoul(text.c_str() + value + kValue.size(), nullptr, 10);
    return number > 0 && number < 0x10000 ? static_cast<unsigned>(number) : kDefault;
}

bool Use(unsigned codePage) {
    if (codePage == Current().number) return true;
    Page page;
    const bool singleByte = codePage == 874 || (codePage >= 1250 && codePage <= 1258);
    // The new page is built aside and replaces the current one only when complete. A refusal goes
    // back to 1252, not to the page used before: after Use(932), which is not single-byte, InUse
    // returns 1252.
    if (codePage == kDefault || !singleByte || !MakeFromIconv(codePage, &page)) {
        Current() = Default();
        return codePage == kDefault;
    }
    Current() = std::move(page);
    return true;
}

unsigned InUse() { return Current().number; }

char16_t ToUnit(unsigned char c) { return Current().units[c]; }

bool FromUnit(char16_t unit, unsigned char* c) {
    // Byte 0 is a valid answer, so only a negative entry means the page lacks the unit; `c` is
    // then left alone.
    const int16_t byte = Current().bytes[unit];
    if (byte < 0) return false;
    *c = static_cast<unsigned char>(byte);
    return true;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string utf8;
    utf8.reserve(ansi.size());
    for (char c : ansi) {
        const char16_t unit = ToUnit(static_cast<unsigned char>(c));
        if (unit < 0x80) {
            utf8 += static_cast<char>(unit);
        } else if (unit < 0x800) {
            utf8 += static_cast<char>(0xC0 | (unit >> 6));
            utf8 += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // A page holds only units below 0x10000, so three bytes are the most needed: 0x80 in
            // 1252 is U+20AC and becomes E2 82 AC.
            utf8 += static_cast<char>(0xE0 | (unit >> 12));
            utf8 += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return utf8;
}

bool DecodeUtf8(std::string_view utf8, std::u16string* units) {
    // Wine's reading of UTF-8: the number of bytes that follow a lead byte,
    // and the bits the lead byte keeps.
    static constexpr unsigned char kFollowing[0x80] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    static constexpr unsigned char kLeadMask[4] = {0x7F, 0x1F, 0x0F, 0x07};
    units->clear();
    units->reserve(utf8.size());
    bool valid = true;
    size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at++]);
        if (lead < 0x80) {
            units->push_back(lead);
            continue;
        }
        const unsigned following = kFollowing[lead - 0x80];
        // A stray continuation byte, or a lead that can start no valid sequence, has 0 following
        // bytes; it reaches the default case below and counts as invalid.
        uint32_t code = lead & kLeadMask[following];
        bool done = false;
        if (at + following > utf8.size()) {
            at = utf8.size();
        } else {
            // Each byte that continues the sequence is taken; the first
            // that cannot ends it there, unread.
            auto next = [&](uint32_t* value) {
                // A continuation byte, 0x80 to 0xBF, becomes 0 to 0x3F; any other byte becomes
                // 0x40 or more. In E2 41 42 the 41 is refused and stays unread, so the result is
                // U+FFFD, A, B.
                const unsigned bits = static_cast<unsigned char>(utf8[at]) ^ 0x80u;
                if (bits >= 0x40) return false;
                *value = (*value << 6) | bits;
                ++at;
                return true;
            };
            switch (following) {
                case 3:
                    // Checks the range early, on the partial value: 0x10 here ends as 0x10000, the
                    // least that needs four bytes, and 0x110 would pass U+10FFFF.
                    if (!next(&code) || code < 0x10 || code >= 0x110) break;
                    [[fallthrough]];
                case 2:
                    // With six bits still to come, 0x20 stands for 0x800 and 0x360 to 0x37F for
                    // the surrogates. The byte that shows the fault is already taken: ED A0 80
                    // stops after A0, and 80 then gives a second U+FFFD.
                    if (!next(&code) || code < 0x20 || (code >= 0x360 && code < 0x380)) break;
                    [[fallthrough]];
                case 1:
                    if (!next(&code) || code < 0x80) break;
                    done = true;
                    break;
                default:
                    break;
            }
        }
        if (!done) {
            valid = false;
            units->push_back(0xFFFD);
        } else if (code >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
            code -= 0x10000;
            units->push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units->push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units->push_back(static_cast<char16_t>(code));
        }
    }
    return valid;
}

// When this returns false, `ansi` may still hold the characters converted before the one that
// failed.
bool Utf8ToAnsi(std::string_view utf8, std::string* ansi) {
    ansi->clear();
    // ASCII bytes are the same in UTF-8 and in the pages Use accepts, so plain text is copied
    // without any table.
    bool plain = true;
    for (char c : utf8) plain = plain && static_cast<unsigned char>(c) < 0x80;
    if (plain) {
        ansi->assign(utf8);
        return true;
    }
    std::u16string units;
    if (!DecodeUtf8(utf8, &units)) return false;
    ansi->reserve(units.size());
    for (char16_t unit : units) {
        unsigned char c = 0;
        if (!FromUnit(unit, &c)) return false;
        ansi->push_back(static_cast<char>(c));
    }
    return true;
}

unsigned char Upper(unsigned char c) { return Current().upper[c]; }

char16_t LowerUnit(char16_t unit) {
    if (unit < 0x80) return LatinLower(unit);
    if (unit >= 0xD800 && unit < 0xE000) return unit;
    if (const locale_t locale = UnicodeLocale()) {
        const wint_t lower = towlower_l(unit, locale);
        return lower < 0x10000 ? static_cast<char16_t>(lower) : unit;
    }
    return LatinLower(unit);
}

}  // namespace host::codepage
