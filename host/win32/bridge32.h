// The 32-bit side behind the generic thunks: the modules KERNEL32.DLL and
// ADVAPI32.DLL with the entries the program reaches through CallProc32W.
// Internal to the platform and its tests.
#ifndef QUARN_HOST_WIN32_BRIDGE32_H
#define QUARN_HOST_WIN32_BRIDGE32_H

#include <string>

#include "win16.h"

namespace host::win32 {

// One 32-bit entry: how many parameters it takes, which of them are
// addresses (bit 0 for the last), and the function that carries it out.
struct Entry32 {
    const char* module;  // "KERNEL32.DLL" or "ADVAPI32.DLL"
    const char* name;
    int parameterCount;
    DWORD addressMask;
    DWORD (*call)(const DWORD_PTR* parameters);
};

// An address parameter as the program passed it.
template <typename Pointer>
Pointer AddressParameter(DWORD_PTR value) {
    return reinterpret_cast<Pointer>(value);
}

// The entries of ADVAPI32.DLL (registry32.cpp).
const Entry32* AdvapiEntries(int* count);

// The entries a module exports; null for an unknown module.
const Entry32* EntriesOf(const std::string& module, int* count);

// Test controls: a module that cannot be loaded, an entry that does not
// resolve, and how often a module is loaded and not yet freed.
void SetModuleLoadable(const std::string& module, bool loadable);
void SetEntryResolvable(const std::string& name, bool resolvable);
int ModuleLoadCount(const std::string& module);
// Everything loadable and resolvable again, nothing loaded.
void ResetBridge();

}  // namespace host::win32

#endif
