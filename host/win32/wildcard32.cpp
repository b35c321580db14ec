// Windows matches a search pattern as the file system's name expressions:
// before the match, '?' becomes DOS_QM, a '*' before a dot DOS_STAR, a dot
// before '?' or '*' DOS_DOT, and a pattern that ended in a dot (dropped
// with the rest of the path's final dots) ends in DOS_DOT, after a last
// '*' turned DOS_STAR. So "*." lists the names without an extension,
// "*.*" and "e.*" a name without a dot too, and "????" the names of at
// most four characters. Wine 8.0 takes some of these otherwise
// (tests/wine/fidelity_wine_test.cpp keeps the list).
#include "host/win32/wildcard32.h"

#include <vector>

#include "host/machine/names.h"

namespace host::win32 {
namespace {

constexpr char kDosStar = '<';
constexpr char kDosQm = '>';
constexpr char kDosDot = '"';

std::string Expression(const std::string& pattern) {
    std::string p = names::FoldName(pattern);
    size_t end = p.size();
    while (end > 0 && p[end - 1] == '.') --end;
    const bool hadDot = end < p.size();
    p.resize(end);
    for (size_t i = 0; i < p.size(); ++i) {
        if (i > 0 && p[i] == '.' && p[i - 1] == '*') p[i - 1] = kDosStar;
        if (p[i] == '?') {
            p[i] = kDosQm;
            if (i > 0 && p[i - 1] == '.') p[i - 1] = kDosDot;
        } else if (p[i] == '*' && i > 0 && p[i - 1] == '.') {
            p[i - 1] = kDosDot;
        }
    }
    if (hadDot) {
        if (!p.empty() && p.back() == '*') p.back() = kDosStar;
        p += kDosDot;
    }
    return p;
}

class Matcher {
public:
    Matcher(const std::string& expression, const std::string& name)
        : p_(expression), n_(names::FoldName(name)), tried_((p_.size() + 1) * (n_.size() + 1), false) {
        lastDot_ = n_.rfind('.');
    }
    bool Match(size_t pi, size_t ni) {
        if (pi == p_.size()) return ni == n_.size();
        const size_t seen = pi * (n_.size() + 1) + ni;
        if (tried_[seen]) return false;  // already found not to match
        tried_[seen] = true;
        const char c = p_[pi];
        if (c == '*') {
            for (size_t k = ni; k <= n_.size(); ++k)
                if (Match(pi + 1, k)) return true;
            return false;
        }
        if (c == kDosStar) {
            // Any run of characters short of the name's last dot.
            const size_t limit = lastDot_ != std::string::npos && lastDot_ >= ni ? lastDot_ : n_.size();
            for (size_t k = ni; k <= limit; ++k)
                if (Match(pi + 1, k)) return true;
            return false;
        }
        if (c == kDosQm) {
            // One character, or none at a dot or the end, where the run of
            // them is passed over.
            if (ni == n_.size() || n_[ni] == '.') {
                size_t after = pi;
                while (after < p_.size() && p_[after] == kDosQm) ++after;
                return Match(after, ni);
            }
            return Match(pi + 1, ni + 1);
        }
        if (c == kDosDot) {
            if (ni == n_.size()) return Match(pi + 1, ni);
            return n_[ni] == '.' && Match(pi + 1, ni + 1);
        }
        if (ni == n_.size()) return false;
        if (c != '?' && c != n_[ni]) return false;
        return Match(pi + 1, ni + 1);
    }

private:
    std::string p_, n_;
    std::vector<bool> tried_;
    size_t lastDot_ = std::string::npos;
};

}  // namespace

bool HasWildcards(const std::string& pattern) {
    return pattern.find_first_of("*?") != std::string::npos;
}

bool WildcardMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "*" || pattern == "*.*") return true;
    return Matcher(Expression(pattern), name).Match(0, 0);
}

}  // namespace host::win32
