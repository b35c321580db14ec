/*
 * Determines the host kind and resolves the 32-bit functions that the program then calls by index.
 * Detection fills the zeroed bridge step by step and returns at the first failure, leaving later
 * fields zero; Win32BridgeComplete reads those zeros to tell whether calls may be made. Release
 * tests the same fields, so it also works after a partial detection.
 */
#include "system/hostmode.h"

short hostMode = Win16;
Win32Bridge win32Bridge;

// Rows keep the order of Win32Entry and win32CallShapes, since one index selects from all three.
const Win32EntryName win32EntryNames[WIN32_ENTRY_COUNT] = {
    {"RemoveDirectoryA", FALSE},
    {"DeleteFileA", FALSE},
    {"SetFileAttributesA", FALSE},
    {"FindFirstFileA", FALSE},
    {"FindNextFileA", FALSE},
    {"FindClose", FALSE},
    {"RegOpenKeyExA", TRUE},
    {"RegSetValueExA", TRUE},
    {"RegCloseKey", TRUE},
    {"RegDeleteKeyA", TRUE},
    {"RegEnumValueA", TRUE},
    {"RegDeleteValueA", TRUE},
    {"RegEnumKeyExA", TRUE},
    {"RegQueryValueExA", TRUE},
};

void DetectHostMode(void)
{
    DWORD version = GetVersion();
    BYTE major = LOBYTE(LOWORD(version));
    BYTE minor = HIBYTE(LOWORD(version));
    // Version 3.10 gives major 3 and minor 10 and fails both tests; 3.95 meets the minor test, 4.0
    // the major one.
    if (major > 3 || minor >= 95)
        hostMode = Win95;

    if ((GetWinFlags() & WF_WINNT) == 0 && hostMode != Win95)
        return;

    HMODULE kernel = GetModuleHandle("KERNEL");
    win32Bridge.loadLibraryEx32W = (LOADLIBRARYEX32W)GetProcAddress(kernel, "LoadLibraryEx32W");
    win32Bridge.freeLibrary32W = (FREELIBRARY32W)GetProcAddress(kernel, "FreeLibrary32W");
    win32Bridge.getProcAddress32W = (GETPROCADDRESS32W)GetProcAddress(kernel, "GetProcAddress32W");
    win32Bridge.callProc32W = (CALLPROC32W)GetProcAddress(kernel, "CallProc32W");
    if (win32Bridge.loadLibraryEx32W == NULL || win32Bridge.freeLibrary32W == NULL ||
        win32Bridge.getProcAddress32W == NULL || win32Bridge.callProc32W == NULL)
        return;

    win32Bridge.kernel32Module = win32Bridge.loadLibraryEx32W("KERNEL32.DLL", 0, 0);
    win32Bridge.advapi32Module = win32Bridge.loadLibraryEx32W("ADVAPI32.DLL", 0, 0);
    if (win32Bridge.kernel32Module == 0 || win32Bridge.advapi32Module == 0)
        return;

    for (int index = 0; index < WIN32_ENTRY_COUNT; index++) {
        DWORD module = win32EntryNames[index].inAdvapi32 ? win32Bridge.advapi32Module
                                                    : win32Bridge.kernel32Module;
        win32Bridge.entries[index] = win32Bridge.getProcAddress32W(module, win32EntryNames[index].name);
        if (win32Bridge.entries[index] == 0)
            return;
    }
    // Reached only with every entry resolved, so WinNT implies a complete bridge, while Win95 can
    // stand without one.
    if (hostMode != Win95)
        hostMode = WinNT;
}

void ReleaseWin32Bridge(void)
{
    if (win32Bridge.freeLibrary32W == NULL)
        return;
    // Each handle is tested by itself, because one module may have loaded without the other.
    if (win32Bridge.kernel32Module != 0)
        win32Bridge.freeLibrary32W(win32Bridge.kernel32Module);
    if (win32Bridge.advapi32Module != 0)
        win32Bridge.freeLibrary32W(win32Bridge.advapi32Module);
}

BOOL Win32BridgeComplete(void)
{
    if (win32Bridge.callProc32W == NULL)
        return FALSE;
    for (int index = 0; index < WIN32_ENTRY_COUNT; index++) {
        if (win32Bridge.entries[index] == 0)
            return FALSE;
    }
    return TRUE;
}
