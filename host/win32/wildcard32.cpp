#include "host/win32/wildcard32.h"

#include "host/machine/names.h"

namespace host::win32 {

bool HasWildcards(const std::string& pattern) {
    return pattern.find_first_of("*?") != std::string::npos;
}

bool WildcardMatches(const std::string& pattern, const std::string& name) {
    std::string p = names::UpperAscii(pattern == "*.*" ? std::string("*") : pattern);
    std::string n = names::UpperAscii(name);
    size_t pi = 0, ni = 0;
    size_t starAt = std::string::npos, resumeAt = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            pi++;
            ni++;
        } else if (pi < p.size() && p[pi] == '*') {
            starAt = pi++;
            resumeAt = ni;
        } else if (starAt != std::string::npos) {
            pi = starAt + 1;
            ni = ++resumeAt;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') pi++;
    return pi == p.size();
}

}  // namespace host::win32
