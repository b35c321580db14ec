// How GetPrivateProfileString hands what it found to the caller's buffer,
// with the host's limits and quirks. Each writes at most `size` bytes
// (`size` at least 1) and returns the count of characters copied, the
// terminating NUL not counted.
#ifndef QUARN_HOST_KERNEL_PROFILE_BUFFER_H
#define QUARN_HOST_KERNEL_PROFILE_BUFFER_H

#include <string>
#include <vector>

namespace host::profile {

// A value, with one pair of surrounding double or single quotes taken off.
// What does not fit is cut to size - 1 characters. The host cuts a quoted
// value that would fill the buffer exactly by one character more.
int CopyValue(const std::string& value, char* buffer, int size);

// A value taken as it stands (one the registry keeps), cut to size - 1
// characters when it does not fit.
int CopyText(const std::string& value, char* buffer, int size);

// Names, each ended by a NUL, then one NUL more. When that does not fit the
// list is cut to size - 2 characters and ended by two NULs; the result is
// then size - 2.
int CopyList(const std::vector<std::string>& names, char* buffer, int size);

// The default of a lookup: NULL is empty; trailing spaces are dropped, all
// but the first character.
std::string TrimmedDefault(const char* defaultValue);

}  // namespace host::profile

#endif
