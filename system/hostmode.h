// Which kind of Windows the program runs on, and the bridge to the fourteen
// 32-bit file and registry functions it calls on 32-bit hosts.
#ifndef QUARN_SYSTEM_HOSTMODE_H
#define QUARN_SYSTEM_HOSTMODE_H

#include "win16.h"

enum HostMode {
    Win16 = 0,  // DOS services and OpenFile; the 16-bit registration database
    WinNT = 1,  // long names and the registry through the bridge
    Win95 = 2   // searches and attributes through the bridge, deletion on short names
};

// Indices of the bridge entries: 0 to 5 in KERNEL32.DLL, 6 to 13 in ADVAPI32.DLL.
enum Win32Entry {
    EntryRemoveDirectory = 0,
    EntryDeleteFile = 1,
    EntrySetFileAttributes = 2,
    EntryFindFirstFile = 3,
    EntryFindNextFile = 4,
    EntryFindClose = 5,
    EntryRegOpenKeyEx = 6,
    EntryRegSetValueEx = 7,
    EntryRegCloseKey = 8,
    EntryRegDeleteKey = 9,
    EntryRegEnumValue = 10,
    EntryRegDeleteValue = 11,
    EntryRegEnumKeyEx = 12,
    EntryRegQueryValueEx = 13
};
#define WIN32_ENTRY_COUNT 14

struct Win32Bridge {
    LOADLIBRARYEX32W loadLibraryEx32W;
    FREELIBRARY32W freeLibrary32W;
    GETPROCADDRESS32W getProcAddress32W;
    CALLPROC32W callProc32W;
    DWORD kernel32Module;
    DWORD advapi32Module;
    DWORD entries[WIN32_ENTRY_COUNT];
};

extern short hostMode;
extern Win32Bridge win32Bridge;

// Sets hostMode and fills the bridge as far as the host allows. Once, at start-up.
void DetectHostMode(void);
// Frees the bridge's 32-bit modules. Once, at exit.
void ReleaseWin32Bridge(void);
// Calls bridge entry `entry` with `count` parameters, each a DWORD_PTR (an
// address parameter is the pointer itself), in the Win32 function's order;
// `mask` marks the addresses, bit 0 for the last. Returns the function's
// 32-bit result. Never called unless Win32BridgeComplete().
DWORD CallWin32(DWORD entry, DWORD mask, DWORD count, ...);

// How each bridge entry is called: its number of parameters and which of
// them are addresses, bit 0 for the last.
struct Win32CallShape {
    DWORD addressMask;
    DWORD parameterCount;
};
extern const Win32CallShape win32CallShapes[WIN32_ENTRY_COUNT];

// The name each bridge entry is resolved by, and its module.
struct Win32EntryName {
    const char* name;
    BOOL inAdvapi32;
};
extern const Win32EntryName win32EntryNames[WIN32_ENTRY_COUNT];

// Calls bridge entry `index` (a Win32Entry) with its parameters, shaped as
// win32CallShapes says.
DWORD CallWin32Entry(int index, ...);

// TRUE when every entry is resolved and the thunks are there, so that a
// bridge call may be made. A 3.95 host whose bridge could not be completed
// stays in Win95 mode but is served by the 16-bit services instead.
BOOL Win32BridgeComplete(void);

#endif
