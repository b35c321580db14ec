// The entries of the 32-bit modules, in the shape the program calls them
// through CallProc32W: their parameter counts and which parameters are
// addresses.
#include "host/win32/bridge32.h"
#include "host/win32/files32.h"

namespace host::win32 {

namespace {

// These adapters read the parameters first to last, so p[0] is the first one the program wrote;
// the address masks in the table below count from the other end.
DWORD CallRemoveDirectory(const DWORD_PTR* p) { return RemoveDirectory32(AddressParameter<const char*>(p[0])); }
DWORD CallDeleteFile(const DWORD_PTR* p) { return DeleteFile32(AddressParameter<const char*>(p[0])); }
DWORD CallSetFileAttributes(const DWORD_PTR* p) {
    return SetFileAttributes32(AddressParameter<const char*>(p[0]), static_cast<DWORD>(p[1]));
}
DWORD CallFindFirstFile(const DWORD_PTR* p) {
    return FindFirstFile32(AddressParameter<const char*>(p[0]), AddressParameter<WIN32_FIND_DATAA*>(p[1]));
}
// The search handle is a plain number narrowed to 32 bits; just the second parameter is turned
// into a pointer.
DWORD CallFindNextFile(const DWORD_PTR* p) {
    return FindNextFile32(static_cast<DWORD>(p[0]), AddressParameter<WIN32_FIND_DATAA*>(p[1]));
}
DWORD CallFindClose(const DWORD_PTR* p) { return FindClose32(static_cast<DWORD>(p[0])); }

// A mask must agree with its adapter, bit 0 standing for the last parameter: SetFileAttributesA
// has 0x2 since its path is the first of two, FindNextFileA 0x1 since its data comes last.
const Entry32 kKernel32[] = {
    {"KERNEL32.DLL", "RemoveDirectoryA", 1, 0x1, CallRemoveDirectory},
    {"KERNEL32.DLL", "DeleteFileA", 1, 0x1, CallDeleteFile},
    {"KERNEL32.DLL", "SetFileAttributesA", 2, 0x2, CallSetFileAttributes},
    {"KERNEL32.DLL", "FindFirstFileA", 2, 0x3, CallFindFirstFile},
    {"KERNEL32.DLL", "FindNextFileA", 2, 0x1, CallFindNextFile},
    {"KERNEL32.DLL", "FindClose", 1, 0x0, CallFindClose},
};

}  // namespace

// The name must match exactly, in capitals and with its extension; count is written
// unconditionally, so it may not be null.
const Entry32* EntriesOf(const std::string& module, int* count) {
    if (module == "KERNEL32.DLL") {
        *count = static_cast<int>(sizeof kKernel32 / sizeof kKernel32[0]);
        return kKernel32;
    }
    if (module == "ADVAPI32.DLL") return AdvapiEntries(count);
    *count = 0;
    return nullptr;
}

}  // namespace host::win32
