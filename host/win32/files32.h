// KERNEL32's file entries as the bridge calls them. Internal.
#ifndef QUARN_HOST_WIN32_FILES32_H
#define QUARN_HOST_WIN32_FILES32_H

#include <cstddef>

#include "win16.h"

namespace host::win32 {

DWORD RemoveDirectory32(LPCSTR path);
DWORD DeleteFile32(LPCSTR path);
DWORD SetFileAttributes32(LPCSTR path, DWORD attributes);
DWORD FindFirstFile32(LPCSTR pattern, WIN32_FIND_DATAA* data);
DWORD FindNextFile32(DWORD handle, WIN32_FIND_DATAA* data);
DWORD FindClose32(DWORD handle);

// Searches not yet closed (tests), and forgetting them all.
size_t OpenSearchCount();
void ResetSearches();

}  // namespace host::win32

#endif
