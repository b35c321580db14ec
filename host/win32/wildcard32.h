// Win32 wildcard matching of a long or short name: '*' any run of
// characters, '?' any one, letters folded; "*.*" matches every name, with or
// without a dot, as on the host.
#ifndef QUARN_HOST_WIN32_WILDCARD32_H
#define QUARN_HOST_WIN32_WILDCARD32_H

#include <string>

namespace host::win32 {

bool HasWildcards(const std::string& pattern);
bool WildcardMatches(const std::string& pattern, const std::string& name);

}  // namespace host::win32

#endif
