#include "host/dos/wildcard.h"

#include <cstring>

#include "host/machine/machine.h"

namespace host::dos {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool IsNameChar(char c) { return IsLegal83(std::string(1, c)); }

// Lays out `text` into a field of `width`; false when it does not fit or
// holds a character no 8.3 name has.
bool FillField(const std::string& text, char* field, size_t width, bool wildcards) {
    std::memset(field, ' ', width);
    size_t at = 0;
    for (char c : text) {
        if (wildcards && c == '*') {
            std::memset(field + at, '?', width - at);
            return true;  // DOS ignores what follows a star in its field
        }
        if (at == width || !((wildcards && c == '?') || IsNameChar(c))) return false;
        field[at++] = Upper(c);
    }
    return true;
}

bool Layout(const std::string& text, char* fields, bool wildcards) {
    if (text == "." || text == "..") {
        std::memset(fields, ' ', 11);
        std::memcpy(fields, text.data(), text.size());
        return true;
    }
    const size_t dot = text.find('.');
    const std::string extension = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (extension.find('.') != std::string::npos) return false;
    return FillField(text.substr(0, dot), fields, 8, wildcards) &&
           FillField(extension, fields + 8, 3, wildcards);
}

}  // namespace

bool DosPattern::Parse(const std::string& pattern) {
    return !pattern.empty() && Layout(pattern, fields_, true);
}

bool DosPattern::Matches(const std::string& name) const {
    char fields[11];
    if (!Layout(name, fields, false)) return false;
    for (size_t i = 0; i < 11; ++i)
        if (fields_[i] != '?' && fields_[i] != fields[i]) return false;
    return true;
}

}  // namespace host::dos
