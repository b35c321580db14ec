#include <stdarg.h>

#include "system/hostmode.h"

// The most parameters any bridge entry takes.
#define MAX_WIN32_PARAMETERS 8

// The parameter counts and address masks of the Win32 functions, in the
// order of Win32Entry.
const Win32CallShape win32CallShapes[WIN32_ENTRY_COUNT] = {
    {0x01, 1},  // RemoveDirectoryA(path)
    {0x01, 1},  // DeleteFileA(path)
    {0x02, 2},  // SetFileAttributesA(path, attributes)
    {0x03, 2},  // FindFirstFileA(pattern, &data)
    {0x01, 2},  // FindNextFileA(handle, &data)
    {0x00, 1},  // FindClose(handle)
    {0x09, 5},  // RegOpenKeyExA(key, subkey, options, access, &result)
    {0x12, 6},  // RegSetValueExA(key, name, reserved, type, data, size)
    {0x00, 1},  // RegCloseKey(key)
    {0x01, 2},  // RegDeleteKeyA(key, subkey)
    {0x3F, 8},  // RegEnumValueA(key, index, name, &size, reserved, &type, data, &dataSize)
    {0x01, 2},  // RegDeleteValueA(key, name)
    {0x3F, 8},  // RegEnumKeyExA(key, index, name, &size, reserved, class, &classSize, &time)
    {0x1F, 6},  // RegQueryValueExA(key, name, reserved, &type, data, &size)
};

static DWORD CallWithList(DWORD entry, DWORD mask, DWORD count, va_list parameters)
{
    // CallProc32W's order: the parameters, then the procedure, the mask and
    // the count.
    DWORD_PTR arguments[MAX_WIN32_PARAMETERS + 3];
    if (count > MAX_WIN32_PARAMETERS || win32Bridge.callProc32W == NULL || entry == 0)
        return 0;
    for (DWORD i = 0; i < count; i++)
        arguments[i] = va_arg(parameters, DWORD_PTR);
    arguments[count] = entry;
    arguments[count + 1] = mask;
    arguments[count + 2] = count;
    return win32Bridge.callProc32W(arguments, (int)count + 3);
}

DWORD CallWin32(DWORD entry, DWORD mask, DWORD count, ...)
{
    va_list parameters;
    va_start(parameters, count);
    DWORD result = CallWithList(entry, mask, count, parameters);
    va_end(parameters);
    return result;
}

DWORD CallWin32Entry(int index, ...)
{
    if (index < 0 || index >= WIN32_ENTRY_COUNT)
        return 0;
    va_list parameters;
    va_start(parameters, index);
    DWORD result = CallWithList(win32Bridge.entries[index], win32CallShapes[index].addressMask,
                                win32CallShapes[index].parameterCount, parameters);
    va_end(parameters);
    return result;
}
