// Win32 wildcard matching of a long or short name, as Windows matches a
// FindFirstFile pattern: '*' any run of characters, '?' any one (or none
// before a dot or at the end), a dot before '*' or '?' and a final dot also
// the end of a name without an extension, letters folded. "*.*" matches
// every name, with or without a dot.
#ifndef QUARN_HOST_WIN32_WILDCARD32_H
#define QUARN_HOST_WIN32_WILDCARD32_H

#include <string>

namespace host::win32 {

bool HasWildcards(const std::string& pattern);
bool WildcardMatches(const std::string& pattern, const std::string& name);

}  // namespace host::win32

#endif
