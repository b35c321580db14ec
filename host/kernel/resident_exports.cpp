// The procedures that the platform's libraries export by name, as
// GetProcAddress finds them: one table, module by module. Functions other
// platform modules provide are added here under their module.
#include "host/kernel/modules.h"

namespace host {

const ResidentExport* ResidentExports(int* count) {
    static const ResidentExport exports[] = {
        {"KERNEL", "GetVersion", ToFarProc(GetVersion)},
        {"KERNEL", "GetWinFlags", ToFarProc(GetWinFlags)},
        {"KERNEL", "GetWindowsDirectory", ToFarProc(GetWindowsDirectory)},
        {"KERNEL", "GetSystemDirectory", ToFarProc(GetSystemDirectory)},
        {"KERNEL", "SetErrorMode", ToFarProc(SetErrorMode)},
        {"KERNEL", "LoadLibrary", ToFarProc(LoadLibrary)},
        {"KERNEL", "FreeLibrary", ToFarProc(FreeLibrary)},
        {"KERNEL", "GetModuleHandle", ToFarProc(GetModuleHandle)},
        {"KERNEL", "GetProcAddress", ToFarProc(GetProcAddress)},
        {"KERNEL", "GlobalAlloc", ToFarProc(GlobalAlloc)},
        {"KERNEL", "GlobalLock", ToFarProc(GlobalLock)},
        {"KERNEL", "GlobalUnlock", ToFarProc(GlobalUnlock)},
        {"KERNEL", "GlobalFree", ToFarProc(GlobalFree)},
        {"KERNEL", "GlobalSize", ToFarProc(GlobalSize)},
        {"KERNEL", "FindResource", ToFarProc(FindResource)},
        {"KERNEL", "LoadResource", ToFarProc(LoadResource)},
        {"KERNEL", "LockResource", ToFarProc(LockResource)},
        {"KERNEL", "FreeResource", ToFarProc(FreeResource)},
        {"KERNEL", "SizeofResource", ToFarProc(SizeofResource)},
        {"KERNEL", "lstrcpy", ToFarProc(lstrcpy)},
        {"KERNEL", "lstrcpyn", ToFarProc(lstrcpyn)},
        {"KERNEL", "lstrcat", ToFarProc(lstrcat)},
        {"KERNEL", "lstrlen", ToFarProc(lstrlen)},
        // The generic thunks to the 32-bit side; a win31 host has none (see
        // the session's start).
        {"KERNEL", "LoadLibraryEx32W", ToFarProc(LoadLibraryEx32W)},
        {"KERNEL", "FreeLibrary32W", ToFarProc(FreeLibrary32W)},
        {"KERNEL", "GetProcAddress32W", ToFarProc(GetProcAddress32W)},
        {"KERNEL", "CallProc32W", ToFarProc(CallProc32W)},
        {"USER", "LoadString", ToFarProc(LoadString)},
        {"USER", "wsprintf", ToFarProc(wsprintf)},
        {"USER", "wvsprintf", ToFarProc(wvsprintf)},
        {"USER", "lstrcmp", ToFarProc(lstrcmp)},
        {"USER", "lstrcmpi", ToFarProc(lstrcmpi)},
        {"USER", "AnsiUpper", ToFarProc(AnsiUpper)},
        {"USER", "AnsiLower", ToFarProc(AnsiLower)},
    };
    *count = static_cast<int>(sizeof exports / sizeof exports[0]);
    return exports;
}

}  // namespace host
