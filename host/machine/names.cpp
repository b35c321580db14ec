/*
 * Folds, compares, orders and checks names byte by byte, without touching the disk or any state of
 * its own. FoldName and EqualsIgnoringCase both go through codepage::Upper and so agree with each
 * other, while the listing order and the device names fold only a to z.
 */
#include "host/machine/names.h"

#include <algorithm>
#include <string_view>

#include "host/machine/codepage.h"

namespace host::names {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = UpperAscii(c);
    return upper;
}

std::string FoldName(std::string_view ansi) {
    std::string folded(ansi);
    for (char& c : folded) c = static_cast<char>(codepage::Upper(static_cast<unsigned char>(c)));
    return folded;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return codepage::Upper(static_cast<unsigned char>(x)) == codepage::Upper(static_cast<unsigned char>(y));
           });
}

// Bytes compare unsigned, so those above 0x7F come after ASCII. "AB" goes before "ab.c" as the
// shorter of two with a common start, and "A" before "a" by the final byte comparison, so only
// identical names tie.
bool ListsBefore(const std::string& a, const std::string& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto y = static_cast<unsigned char>(UpperAscii(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool IsDeviceName(const std::string& component) {
    // Without a dot, find gives npos and min makes that the whole length. "nul .txt" is cut to 4
    // at the dot, then to 3 by its trailing space, and matches NUL; "COM10" stays at 5 and is no
    // device.
    size_t length = std::min(component.find('.'), component.size());
    while (length > 0 && component[length - 1] == ' ') --length;
    if (length != 3 && length != 4) return false;  // most names end here
    char base[4];
    for (size_t i = 0; i < length && i < sizeof base; ++i) base[i] = UpperAscii(component[i]);
    const std::string_view name(base, length);
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL") return true;
    return length == 4 && (name.substr(0, 3) == "COM" || name.substr(0, 3) == "LPT") && base[3] >= '1' &&
           base[3] <= '9';
}

bool HasWildcard(const std::string& component) {
    for (char c : component)
        if (c == '*' || c == '?') return true;
    return false;
}

bool IsCreatableName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        switch (c) {
            case '<': case '>': case ':': case '"': case '/': case '\\': case '|': case '?': case '*':
                return false;
            default:
                // Where char is signed, bytes above 0x7F are negative and without the cast would
                // be refused as control characters.
                if (static_cast<unsigned char>(c) < 0x20) return false;
        }
    }
    return true;
}

}  // namespace host::names
