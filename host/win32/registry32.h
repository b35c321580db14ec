// ADVAPI32's registry entries as the bridge calls them. Internal.
#ifndef QUARN_HOST_WIN32_REGISTRY32_H
#define QUARN_HOST_WIN32_REGISTRY32_H

#include "win16.h"

namespace host::win32 {

LONG RegOpenKeyEx32(HKEY key, LPCSTR subKey, DWORD reserved, DWORD access, HKEY* result);
LONG RegSetValueEx32(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegCloseKey32(HKEY key);
LONG RegDeleteKey32(HKEY key, LPCSTR subKey);
LONG RegEnumValue32(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved, DWORD* type,
                    BYTE* data, DWORD* dataSize);
LONG RegDeleteValue32(HKEY key, LPCSTR name);
LONG RegEnumKeyEx32(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved, LPSTR keyClass,
                    DWORD* classSize, FILETIME* lastWrite);
LONG RegQueryValueEx32(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);

// Keys opened and not yet closed (tests), and forgetting them all.
int OpenKeyCount();
void ResetKeyHandles();

}  // namespace host::win32

#endif
