// The generic thunks of the 16-bit KERNEL: LoadLibraryEx32W,
// GetProcAddress32W, FreeLibrary32W and CallProc32W.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "host/machine/names.h"
#include "host/win32/bridge32.h"
#include "host/win32/registry32.h"

namespace host::win32 {

namespace {

// The name must be spelled as ModuleKey returns it, upper case with its extension, because lookups
// compare it exactly.
struct ModuleSlot {
    const char* name;
    DWORD handle;
};

// Module handles and entry addresses are 32-bit values of their own, as on
// the host; an entry's address is its module's handle plus its position.
const ModuleSlot kModules[] = {{"KERNEL32.DLL", 0x77E00000}, {"ADVAPI32.DLL", 0x77DC0000}};
constexpr DWORD kEntryStride = 0x10;
constexpr DWORD kFirstEntryOffset = 0x1000;

// Modules are keyed by their ModuleKey form, entries by their exact name. A name in unresolvable
// is hidden in both modules.
struct BridgeState {
    std::set<std::string> unloadable;
    std::set<std::string> unresolvable;
    std::map<std::string, int> loadCounts;
};

BridgeState& State() {
    static BridgeState state;
    return state;
}

// The module's name without directory, upper case, with ".DLL" when it has
// no extension.
std::string ModuleKey(const std::string& name) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept. "C:\WINDOWS\advapi32" becomes "ADVAPI32.DLL".
    std::string key = names::UpperAscii(name.substr(name.find_last_of("\\/:") + 1));
    if (key.find('.') == std::string::npos) key += ".DLL";
    return key;
}

const ModuleSlot* ModuleByName(const std::string& name) {
    std::string key = ModuleKey(name);
    for (const ModuleSlot& slot : kModules) {
        if (key == slot.name) return &slot;
    }
    return nullptr;
}

const ModuleSlot* ModuleByHandle(DWORD handle) {
    for (const ModuleSlot& slot : kModules) {
        if (slot.handle == handle) return &slot;
    }
    return nullptr;
}

// The reverse of GetProcAddress32W, using the same formula. Only an entry's exact address matches;
// one between two entries gives nullptr.
const Entry32* EntryByAddress(DWORD address) {
    for (const ModuleSlot& slot : kModules) {
        int count = 0;
        const Entry32* entries = EntriesOf(slot.name, &count);
        for (int i = 0; i < count; i++) {
            if (slot.handle + kFirstEntryOffset + kEntryStride * static_cast<DWORD>(i) == address)
                return &entries[i];
        }
    }
    return nullptr;
}

// A call that does not match its entry is a fault in the program, not a
// failure of the host: stop loudly rather than guess.
[[noreturn]] void BridgeFault(const std::string& message) {
    std::fprintf(stderr, "CallProc32W: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

// Affects later loads only: a module already loaded keeps its count and its handle goes on
// working.
void SetModuleLoadable(const std::string& module, bool loadable) {
    if (loadable) State().unloadable.erase(ModuleKey(module));
    else State().unloadable.insert(ModuleKey(module));
}

void SetEntryResolvable(const std::string& name, bool resolvable) {
    if (resolvable) State().unresolvable.erase(name);
    else State().unresolvable.insert(name);
}

int ModuleLoadCount(const std::string& module) {
    auto found = State().loadCounts.find(ModuleKey(module));
    return found == State().loadCounts.end() ? 0 : found->second;
}

// Drops the load and resolve settings and the load counts together with the open registry keys, so
// handles from before the reset no longer count as loaded.
void ResetBridge() {
    State() = BridgeState();
    ResetKeyHandles();
}

}  // namespace host::win32

using namespace host::win32;

// An unknown module and one made unloadable both give 0. Each success adds one to the count, to be
// matched by one FreeLibrary32W.
DWORD LoadLibraryEx32W(LPCSTR name, DWORD, DWORD) {
    if (name == nullptr) return 0;
    const ModuleSlot* slot = ModuleByName(name);
    if (slot == nullptr || State().unloadable.count(slot->name) != 0) return 0;
    State().loadCounts[slot->name]++;
    return slot->handle;
}

BOOL FreeLibrary32W(DWORD module) {
    const ModuleSlot* slot = ModuleByHandle(module);
    // Refusing at 0 keeps the count from going negative. The lookup adds a zero entry for a module
    // never loaded, which reads the same as none.
    if (slot == nullptr || State().loadCounts[slot->name] == 0) return FALSE;
    State().loadCounts[slot->name]--;
    return TRUE;
}

DWORD GetProcAddress32W(DWORD module, LPCSTR name) {
    const ModuleSlot* slot = ModuleByHandle(module);
    // An address is handed out only while the module is loaded, so LoadLibraryEx32W must come
    // first.
    if (slot == nullptr || name == nullptr || State().loadCounts[slot->name] == 0) return 0;
    if (State().unresolvable.count(name) != 0) return 0;
    int count = 0;
    const Entry32* entries = EntriesOf(slot->name, &count);
    for (int i = 0; i < count; i++) {
        // Entry names are compared with their case, unlike module names.
        if (std::string(entries[i].name) == name)
            return slot->handle + kFirstEntryOffset + kEntryStride * static_cast<DWORD>(i);
    }
    return 0;
}

DWORD CallProc32W(const DWORD_PTR* arguments, int argumentCount) {
    if (arguments == nullptr || argumentCount < 3) BridgeFault("fewer than three arguments");
    // The call's own parameters come first, followed by address, mask and count. With three
    // parameters argumentCount is 6, and these stand at positions 3, 4 and 5.
    DWORD_PTR count = arguments[argumentCount - 1];
    DWORD_PTR mask = arguments[argumentCount - 2];
    DWORD_PTR address = arguments[argumentCount - 3];
    const Entry32* entry = EntryByAddress(static_cast<DWORD>(address));
    if (entry == nullptr) BridgeFault("no 32-bit entry at address " + std::to_string(address));
    std::string name = entry->name;
    // The stated count is checked against what was really passed before it is compared with the
    // entry's, so the message names the right mistake.
    if (count != static_cast<DWORD_PTR>(argumentCount - 3))
        BridgeFault(name + ": the count says " + std::to_string(count) + " parameters, " +
                    std::to_string(argumentCount - 3) + " were passed");
    if (count != static_cast<DWORD_PTR>(entry->parameterCount))
        BridgeFault(name + " takes " + std::to_string(entry->parameterCount) + " parameters, not " +
                    std::to_string(count));
    if (mask != entry->addressMask)
        BridgeFault(name + ": the address mask must be " + std::to_string(entry->addressMask) + ", not " +
                    std::to_string(mask));
    // The parameters start at position 0, so the entry can take the array as it is and ignore the
    // last three values.
    return entry->call(arguments);
}
