#include "host/kernel/collation.h"

#include <array>
#include <cstdint>

#include "host/kernel/ansi_charset.h"

namespace host {
namespace {

// One unit of sorting: a letter, digit or symbol with its accent and form.
struct Element {
    uint16_t primary = 0;   // the letter, digit or symbol
    uint8_t accent = 0;     // 0 for none
    uint8_t variant = 0;    // a second form of the same character (superscripts, ordinals)
    bool upper = false;
};

// How one byte sorts: up to two elements (ligatures give two), or none and
// a weight of its own for level 4 (hyphens, apostrophes, control characters).
struct Weights {
    int count = 0;
    Element elements[2];
    uint8_t special = 0;
};

enum Accent : uint8_t { kNone, kAcute, kGrave, kCircumflex, kDiaeresis, kTilde, kRing, kCedilla, kStroke, kCaron };

struct Decorated {
    unsigned char lower;   // lower-case byte
    unsigned char upper;   // its capital, or 0
    char base;             // the plain letter
    char second;           // second letter of a ligature, or 0
    uint8_t accent;
    uint8_t variant;
};

constexpr Decorated kDecorated[] = {
    {0xAA, 0, 'a', 0, kNone, 1},           // feminine ordinal
    {0xE1, 0xC1, 'a', 0, kAcute, 0},
    {0xE0, 0xC0, 'a', 0, kGrave, 0},
    {0xE2, 0xC2, 'a', 0, kCircumflex, 0},
    {0xE4, 0xC4, 'a', 0, kDiaeresis, 0},
    {0xE3, 0xC3, 'a', 0, kTilde, 0},
    {0xE5, 0xC5, 'a', 0, kRing, 0},
    {0xE6, 0xC6, 'a', 'e', kNone, 0},       // ae ligature
    {0xE7, 0xC7, 'c', 0, kCedilla, 0},
    {0xF0, 0xD0, 'd', 0, kStroke, 0},       // eth
    {0xE9, 0xC9, 'e', 0, kAcute, 0},
    {0xE8, 0xC8, 'e', 0, kGrave, 0},
    {0xEA, 0xCA, 'e', 0, kCircumflex, 0},
    {0xEB, 0xCB, 'e', 0, kDiaeresis, 0},
    {0x83, 0, 'f', 0, kNone, 1},            // florin
    {0xED, 0xCD, 'i', 0, kAcute, 0},
    {0xEC, 0xCC, 'i', 0, kGrave, 0},
    {0xEE, 0xCE, 'i', 0, kCircumflex, 0},
    {0xEF, 0xCF, 'i', 0, kDiaeresis, 0},
    {0xF1, 0xD1, 'n', 0, kTilde, 0},
    {0xBA, 0, 'o', 0, kNone, 1},            // masculine ordinal
    {0xF3, 0xD3, 'o', 0, kAcute, 0},
    {0xF2, 0xD2, 'o', 0, kGrave, 0},
    {0xF4, 0xD4, 'o', 0, kCircumflex, 0},
    {0xF6, 0xD6, 'o', 0, kDiaeresis, 0},
    {0xF5, 0xD5, 'o', 0, kTilde, 0},
    {0xF8, 0xD8, 'o', 0, kStroke, 0},
    {0x9C, 0x8C, 'o', 'e', kNone, 0},       // oe ligature
    {0x9A, 0x8A, 's', 0, kCaron, 0},
    {0xDF, 0, 's', 's', kNone, 0},          // sharp s
    {0xFE, 0xDE, 't', 0, kStroke, 0},       // thorn
    {0x99, 0, 't', 'm', kNone, 1},          // trade mark
    {0xFA, 0xDA, 'u', 0, kAcute, 0},
    {0xF9, 0xD9, 'u', 0, kGrave, 0},
    {0xFB, 0xDB, 'u', 0, kCircumflex, 0},
    {0xFC, 0xDC, 'u', 0, kDiaeresis, 0},
    {0xFD, 0xDD, 'y', 0, kAcute, 0},
    {0xFF, 0x9F, 'y', 0, kDiaeresis, 0},
    {0x9E, 0x8E, 'z', 0, kCaron, 0},
};

// Spaces, then punctuation and symbols, each its own weight, in their
// sorting order (0x81, 0x8D, 0x8F, 0x90 and 0x9D, unassigned in the code
// page, come last).
constexpr unsigned char kSpaces[] = {0x20, 0xA0, 0x09, 0x0A, 0x0B, 0x0C, 0x0D};
constexpr unsigned char kSymbols[] = {
    '!', '"', '#', '$', '%', '&', '(', ')', '*', ',', '.', '/', ':', ';', '?', '@',
    '[', '\\', ']', '^', '_', '`', '{', '|', '}', '~',
    0xA1, 0xA6, 0xA8, 0xAF, 0xB4, 0xB8, 0xBF, 0x98, 0x91, 0x92, 0x82, 0x93, 0x94, 0x84,
    0x8B, 0x9B, 0xA2, 0xA3, 0xA4, 0xA5, 0x80, '+', '<', '=', '>', 0xB1, 0xAB, 0xBB,
    0xD7, 0xF7, 0xA7, 0xA9, 0xAC, 0xAE, 0xB0, 0xB5, 0xB6, 0xB7, 0x85, 0x86, 0x87, 0x95,
    0x89, 0x81, 0x8D, 0x8F, 0x90, 0x9D,
};
constexpr unsigned char kCircumflexModifier = 0x88;  // sorts as a form of '^'
// The soft hyphen (0xAD) is left without weights: it is ignored altogether.

using Table = std::array<Weights, 256>;

Table BuildTable() {
    Table table{};
    uint16_t next = 1;
    auto single = [&table](unsigned char c, uint16_t primary, uint8_t variant) {
        table[c].count = 1;
        table[c].elements[0].primary = primary;
        table[c].elements[0].variant = variant;
    };

    // Level 4 only: control characters, then apostrophe and the dashes.
    uint8_t special = 1;
    for (int c = 0x01; c <= 0x1F; ++c) {
        if (c < 0x09 || c > 0x0D) table[c].special = special++;
    }
    table[0x7F].special = special++;
    for (unsigned char c : {static_cast<unsigned char>('\''), static_cast<unsigned char>('-'),
                            static_cast<unsigned char>(0x96), static_cast<unsigned char>(0x97)}) {
        table[c].special = special++;
    }

    for (unsigned char c : kSpaces) single(c, next++, 0);
    for (unsigned char c : kSymbols) {
        single(c, next++, 0);
        if (c == '^') single(kCircumflexModifier, table[c].elements[0].primary, 1);
    }

    // Digits, with the vulgar fractions between 0 and 1 and the superscripts
    // as forms of their digits.
    single('0', next++, 0);
    for (unsigned char c : {static_cast<unsigned char>(0xBC), static_cast<unsigned char>(0xBD),
                            static_cast<unsigned char>(0xBE)}) {
        single(c, next++, 0);
    }
    for (char d = '1'; d <= '9'; ++d) single(static_cast<unsigned char>(d), next++, 0);
    single(0xB9, table['1'].elements[0].primary, 1);
    single(0xB2, table['2'].elements[0].primary, 1);
    single(0xB3, table['3'].elements[0].primary, 1);

    // Letters.
    uint16_t letter[26];
    for (int i = 0; i < 26; ++i) {
        letter[i] = next++;
        single(static_cast<unsigned char>('a' + i), letter[i], 0);
        single(static_cast<unsigned char>('A' + i), letter[i], 0);
        table['A' + i].elements[0].upper = true;
    }
    for (const Decorated& d : kDecorated) {
        Weights w;
        w.count = d.second ? 2 : 1;
        w.elements[0] = {letter[d.base - 'a'], d.accent, d.variant, false};
        if (d.second) w.elements[1] = {letter[d.second - 'a'], kNone, d.variant, false};
        table[d.lower] = w;
        if (d.upper) {
            for (int i = 0; i < w.count; ++i) w.elements[i].upper = true;
            table[d.upper] = w;
        }
    }
    return table;
}

const Table& WeightTable() {
    static const Table table = BuildTable();
    return table;
}

enum class Level { Letters, Accents, Case, Specials };

// Walks the elements of a text in order, expanding ligatures.
class ElementCursor {
public:
    explicit ElementCursor(const char* text) : text_(reinterpret_cast<const unsigned char*>(text)) {}

    bool Next(Element* element) {
        const Table& table = WeightTable();
        while (*text_) {
            const Weights& w = table[*text_];
            if (index_ < w.count) {
                *element = w.elements[index_++];
                return true;
            }
            ++text_;
            index_ = 0;
        }
        return false;
    }

private:
    const unsigned char* text_;
    int index_ = 0;
};

int WeightAt(const Element& e, Level level, CaseRule rule) {
    switch (level) {
        case Level::Letters: return e.primary;
        case Level::Accents: return e.accent;
        default:
            return rule == CaseRule::Sensitive ? e.variant * 2 + (e.upper ? 1 : 0) : e.variant;
    }
}

int Sign(int value) { return (value > 0) - (value < 0); }

int CompareElements(const char* a, const char* b, Level level, CaseRule rule) {
    ElementCursor ca(a);
    ElementCursor cb(b);
    for (;;) {
        Element ea;
        Element eb;
        bool hasA = ca.Next(&ea);
        bool hasB = cb.Next(&eb);
        if (!hasA || !hasB) return Sign(static_cast<int>(hasA) - static_cast<int>(hasB));
        int wa = WeightAt(ea, level, rule);
        int wb = WeightAt(eb, level, rule);
        if (wa != wb) return Sign(wa - wb);
    }
}

// Level 4: the passed-over characters, by position and then weight.
int CompareSpecials(const char* a, const char* b) {
    const Table& table = WeightTable();
    auto next = [&table](const unsigned char*& p, const unsigned char* start, int* position) {
        for (; *p; ++p) {
            if (table[*p].special) {
                *position = static_cast<int>(p - start);
                return static_cast<int>(table[*p++].special);
            }
        }
        return 0;
    };
    const auto* startA = reinterpret_cast<const unsigned char*>(a);
    const auto* startB = reinterpret_cast<const unsigned char*>(b);
    const unsigned char* pa = startA;
    const unsigned char* pb = startB;
    for (;;) {
        int positionA = 0;
        int positionB = 0;
        int wa = next(pa, startA, &positionA);
        int wb = next(pb, startB, &positionB);
        if (wa == 0 || wb == 0) return Sign(wa - wb);
        if (positionA != positionB) return Sign(positionA - positionB);
        if (wa != wb) return Sign(wa - wb);
    }
}

int CompareBytes(const char* a, const char* b, CaseRule rule) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    for (;; ++pa, ++pb) {
        unsigned char ca = rule == CaseRule::Insensitive ? AnsiToLower(*pa) : *pa;
        unsigned char cb = rule == CaseRule::Insensitive ? AnsiToLower(*pb) : *pb;
        if (ca != cb || ca == 0) return Sign(static_cast<int>(ca) - static_cast<int>(cb));
    }
}

}  // namespace

int CollateAnsi(const char* a, const char* b, CaseRule rule) {
    for (Level level : {Level::Letters, Level::Accents, Level::Case}) {
        if (int r = CompareElements(a, b, level, rule)) return r;
    }
    if (int r = CompareSpecials(a, b)) return r;
    return CompareBytes(a, b, rule);
}

}  // namespace host
