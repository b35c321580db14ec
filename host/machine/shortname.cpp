// Stable 8.3 short names, formed the way Wine forms them so that a path an
// installer wrote under Wine resolves here: a name that is already a legal
// 8.3 name stands for itself; any other gets up to four characters of its
// base, tildes, a three-character hash of the whole name and up to three
// characters of its extension. The name does not depend on its neighbours,
// so it never changes when other entries come or go.
//
// A legal 8.3 name in small or mixed letters ("readme.txt") keeps its case:
// Wine 8.0 gives it back as is from GetShortPathNameA and leaves the
// alternate name of FindFirstFileA empty, since the name needs none. DOS
// shows every name in capitals; the DOS services upper-case it.
//
// The hash is taken over the Linux name as Wine reads it into UTF-16 (its
// UTF-8 decoded, a broken sequence as U+FFFD), so that "Caf\xC3\xA9.txt"
// and the ANSI "Caf\xE9.txt" a program names it by share one short name.
#include <cstdint>
#include <string>

#include "host/machine/codepage.h"
#include "host/machine/machine.h"
#include "host/machine/names.h"

namespace host {
namespace {

// Characters that no 8.3 name may hold.
bool IsInvalid83Char(char16_t c) {
    if (c < 0x20 || c >= 0x80) return true;
    switch (c) {
        case '*': case '?': case '<': case '>': case '|': case '"': case '+':
        case '=': case ',': case ';': case '[': case ']': case ' ': case ':':
        case '/': case '\\':
            return true;
        default:
            return false;
    }
}

// Lower case for the hash, as Wine folds the UTF-16 name it hashes.
char16_t LowerForHash(char16_t c) { return codepage::LowerUnit(c); }

char VisibleChar(char16_t c) {
    if (IsInvalid83Char(c) || c == '.' || c == '~') return '_';
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
}

}  // namespace

bool IsLegal83(const std::string& name) {
    if (name.empty() || name.size() > 12 || name[0] == '.') return false;
    size_t dot = std::string::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '.') {
            if (dot != std::string::npos) return false;
            dot = i;
        } else if (IsInvalid83Char(c)) {
            return false;
        }
    }
    if (dot == std::string::npos) return name.size() <= 8;
    const size_t extension = name.size() - dot - 1;
    return dot <= 8 && extension >= 1 && extension <= 3;
}

std::string WindowsNameOf(const std::string& hostName) {
    std::string ansi;
    if (!codepage::Utf8ToAnsi(hostName, &ansi)) return ShortNameOf(hostName);
    const bool droppedEnd = !ansi.empty() && (ansi.back() == '.' || ansi.back() == ' ');
    if (names::IsCreatableName(ansi) && !droppedEnd) return ansi;
    return ShortNameOf(hostName);
}

std::string HostNameOf(const std::string& windowsName) { return codepage::AnsiToUtf8(windowsName); }

std::string ShortNameOf(const std::string& longName) {
    if (IsLegal83(longName)) return longName;
    std::u16string units;
    codepage::DecodeUtf8(longName, &units);
    if (units.empty()) return longName;

    uint16_t hash = 0xBEEF;
    for (size_t i = 0; i + 1 < units.size(); ++i) {
        hash = static_cast<uint16_t>((hash << 3) ^ (hash >> 5) ^ LowerForHash(units[i]) ^
                                     (LowerForHash(units[i + 1]) << 8));
    }
    hash = static_cast<uint16_t>((hash << 3) ^ (hash >> 5) ^ LowerForHash(units.back()));

    // The extension starts at the last dot that is neither the first nor the
    // last character.
    size_t extensionDot = std::string::npos;
    for (size_t i = 1; i + 1 < units.size(); ++i)
        if (units[i] == '.') extensionDot = i;
    const size_t baseEnd = extensionDot == std::string::npos ? units.size() : extensionDot;

    static const char kHashChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    std::string shortName;
    for (size_t i = 0; i < baseEnd && i < 4; ++i) shortName += VisibleChar(units[i]);
    shortName.append(5 - shortName.size(), '~');
    shortName += kHashChars[(hash >> 10) & 0x1F];
    shortName += kHashChars[(hash >> 5) & 0x1F];
    shortName += kHashChars[hash & 0x1F];
    if (extensionDot != std::string::npos) {
        shortName += '.';
        for (size_t i = extensionDot + 1; i < units.size() && i <= extensionDot + 3; ++i)
            shortName += VisibleChar(units[i]);
    }
    return shortName;
}

}  // namespace host
