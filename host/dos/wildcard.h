// DOS wildcard matching, field by field as DOS compares names: the pattern
// and the name are each laid out as an 8-character name and a 3-character
// extension padded with spaces, '*' fills the rest of its field with '?',
// and '?' matches any character, the padding included. So "*.*" matches a
// name without an extension, and "*" matches only names without one.
#ifndef QUARN_HOST_DOS_WILDCARD_H
#define QUARN_HOST_DOS_WILDCARD_H

#include <string>

namespace host::dos {

class DosPattern {
public:
    // False when the pattern cannot name any 8.3 entry (a field too long,
    // two dots, a character no 8.3 name holds).
    bool Parse(const std::string& pattern);
    // `name` is an 8.3 name, or "." or "..".
    bool Matches(const std::string& name) const;

private:
    char fields_[11] = {};
};

}  // namespace host::dos

#endif
