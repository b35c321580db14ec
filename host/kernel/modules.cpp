// KERNEL modules: the module table, LoadLibrary, FreeLibrary, GetModuleHandle,
// GetProcAddress and SetErrorMode.
#include "host/kernel/modules.h"

#include <map>
#include <string>
#include <vector>

#include "host/kernel/ansi_charset.h"

namespace host {
namespace {

// The platform's own libraries, always loaded.
constexpr const char* kResidentModules[] = {"KERNEL", "USER", "GDI", "SHELL", "COMMDLG", "DDEML"};

// Module handles, spaced like the host's selectors and kept below the range
// of global memory handles.
constexpr HMODULE kFirstModuleHandle = 0x0200;
constexpr HMODULE kModuleHandleStep = 0x0010;
// The last handle given out. From 0x0200 in steps of 0x0010 this leaves room for 224 modules.
constexpr HMODULE kLastModuleHandle = 0x0FF0;

// A module stays in the table when its load count falls to 0, and keeps its handle and exports.
// Clearing loadable hides even a resident module from LoadLibrary, GetModuleHandle and
// GetProcAddress.
struct Module {
    std::string name;  // upper case
    HMODULE handle = 0;
    // Not owned: the program's table must live as long as the module. An entry with a null type
    // ends it.
    const RESOURCE_ENTRY* resources = nullptr;
    std::map<std::string, FARPROC> exports;  // by upper-case name
    bool resident = false;   // loaded from start to end: the platform's and the program's
    bool loadable = true;
    int loadCount = 0;

    bool Loaded() const { return loadable && (resident || loadCount > 0); }
};

// The modules lie in a vector, so adding one can move the others. A Module pointer is good only
// until the next AddModule or reset.
struct ModuleTable {
    std::vector<Module> modules;
    HMODULE nextHandle = kFirstModuleHandle;
    UINT errorMode = 0;
};

// A null text gives the empty string. The cast to unsigned keeps characters from 0x80 up from
// reaching AnsiToUpper as negative numbers.
std::string UpperCase(const char* text) {
    std::string result;
    for (const char* p = text; p != nullptr && *p; ++p) {
        result += static_cast<char>(AnsiToUpper(static_cast<unsigned char>(*p)));
    }
    return result;
}

// "C:\WINDOWS\SYSTEM\CTL3D.DLL" -> "CTL3D".
std::string ModuleNameOf(const char* path) {
    std::string name = UpperCase(path);
    size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // The path is gone by now, so a dot in a directory name does no harm. Only the last extension
    // goes: "A.B.DLL" gives "A.B".
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

Module* AddModule(ModuleTable& table, const std::string& name, bool resident) {
    // Handles are not reused before a reset, so a full range means that no module can be added,
    // and callers get null.
    if (table.nextHandle > kLastModuleHandle) return nullptr;
    Module module;
    module.name = name;
    module.handle = table.nextHandle;
    module.resident = resident;
    table.nextHandle = static_cast<HMODULE>(table.nextHandle + kModuleHandleStep);
    table.modules.push_back(std::move(module));
    return &table.modules.back();
}

// Works on the table it is given and must not call Table(), which would find the table still empty
// and call back here without end.
void InstallResidentModules(ModuleTable& table) {
    for (const char* name : kResidentModules) AddModule(table, name, true);
    int count = 0;
    const ResidentExport* exports = ResidentExports(&count);
    for (int i = 0; i < count; ++i) {
        for (Module& module : table.modules) {
            // Names are stored in upper case because GetProcAddress looks them up that way. An
            // export whose module is not resident matches nothing and is dropped.
            if (module.name == exports[i].moduleName) module.exports[UpperCase(exports[i].procName)] = exports[i].proc;
        }
    }
}

ModuleTable& Table() {
    static ModuleTable table;
    // The table is filled at its first use, so no start-up call is needed.
    if (table.modules.empty()) InstallResidentModules(table);
    return table;
}

// Compares exactly, so the caller must pass the name as ModuleNameOf makes it: upper case, without
// path or extension.
Module* FindByName(const std::string& name) {
    for (Module& module : Table().modules) {
        if (module.name == name) return &module;
    }
    return nullptr;
}

Module* FindByHandle(HMODULE handle) {
    if (handle == 0) return nullptr;
    for (Module& module : Table().modules) {
        if (module.handle == handle) return &module;
    }
    return nullptr;
}

// A library added here is known but not loaded: its load count is 0 until LoadLibrary is called.
// Returns null for an empty name, such as that of "C:\", and when the handles are used up.
Module* FindOrAddLibrary(const char* moduleName) {
    std::string name = ModuleNameOf(moduleName);
    if (name.empty()) return nullptr;
    Module* module = FindByName(name);
    return module != nullptr ? module : AddModule(Table(), name, false);
}

// A resource type or name as a number: MAKEINTRESOURCE(n) or "#n".
bool ResourceNumber(LPCSTR id, unsigned* number) {
    if (IS_INTRESOURCE(id)) {
        *number = static_cast<unsigned>(reinterpret_cast<uintptr_t>(id));
        return true;
    }
    // A lone "#" is an ordinary name, not a number.
    if (id[0] != '#' || id[1] == '\0') return false;
    unsigned value = 0;
    for (const char* p = id + 1; *p; ++p) {
        // Testing the value before it grows keeps it from overflowing however many digits follow:
        // it is at most 65535 here, so at most 655359 after the next line.
        if (*p < '0' || *p > '9' || value > 0xFFFF) return false;
        value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    // Catches a value that passed the limit with its last digit: "#70000" leaves the loop as 70000
    // and counts as a name.
    if (value > 0xFFFF) return false;
    *number = value;
    return true;
}

bool SameResourceId(LPCSTR a, LPCSTR b) {
    unsigned numberA = 0;
    unsigned numberB = 0;
    bool isNumberA = ResourceNumber(a, &numberA);
    bool isNumberB = ResourceNumber(b, &numberB);
    // A number equals only a number, so "#10" matches MAKEINTRESOURCE(10) but no name does. Past
    // this line both are real strings, which UpperCase may read.
    if (isNumberA || isNumberB) return isNumberA && isNumberB && numberA == numberB;
    return UpperCase(a) == UpperCase(b);
}

}  // namespace

// The module is resident, so it counts as loaded without LoadLibrary. Returns 0 when no handle is
// left.
HINSTANCE RegisterProgramModule(const char* moduleName, const RESOURCE_ENTRY* resources) {
    Module* module = AddModule(Table(), ModuleNameOf(moduleName), true);
    if (module == nullptr) return 0;
    module->resources = resources;
    return module->handle;
}

const RESOURCE_ENTRY* FindResourceEntry(HINSTANCE instance, LPCSTR type, LPCSTR name) {
    Module* module = FindByHandle(instance);
    // A null type or name is also the number 0 to IS_INTRESOURCE, so it is turned away before the
    // comparison.
    if (module == nullptr || module->resources == nullptr || type == nullptr || name == nullptr) return nullptr;
    for (const RESOURCE_ENTRY* entry = module->resources; entry->type != nullptr; ++entry) {
        if (SameResourceId(entry->type, type) && SameResourceId(MAKEINTRESOURCE(entry->id), name)) return entry;
    }
    return nullptr;
}

// Starts again with the platform's modules, error mode 0 and the first handle. Handles from before
// the reset may then name other modules. The library file provider lies outside the table and
// stays set.
void ResetModules() {
    ForgetResourceHandles();
    ModuleTable& table = Table();
    table = ModuleTable{};
    InstallResidentModules(table);
}

HMODULE KernelModule() {
    Module* kernel = FindByName("KERNEL");
    return kernel != nullptr ? kernel->handle : 0;
}

// Adds a name that is not yet known, which is how a test makes a library exist. The load count
// stays as it is.
void SetLibraryLoadable(const char* moduleName, bool loadable) {
    if (Module* module = FindOrAddLibrary(moduleName)) module->loadable = loadable;
}

void SetExport(const char* moduleName, const char* procName, FARPROC proc) {
    if (procName == nullptr) return;
    if (Module* module = FindOrAddLibrary(moduleName)) module->exports[UpperCase(procName)] = proc;
}

// Looks the module up without adding it, unlike SetExport, as an unknown library has nothing to
// remove.
void RemoveExport(const char* moduleName, const char* procName) {
    if (procName == nullptr) return;
    if (Module* module = FindByName(ModuleNameOf(moduleName))) module->exports.erase(UpperCase(procName));
}

// Counts LoadLibrary calls not yet matched by FreeLibrary, so a resident module can be loaded and
// still give 0.
int LibraryLoadCount(const char* moduleName) {
    Module* module = FindByName(ModuleNameOf(moduleName));
    return module != nullptr ? module->loadCount : 0;
}

UINT CurrentErrorMode() { return Table().errorMode; }

namespace {
LibraryFileProvider libraryFileProvider = nullptr;

LibraryFileProvider& TheLibraryFileProvider() { return libraryFileProvider; }
}  // namespace

void SetLibraryFileProvider(LibraryFileProvider provider) { TheLibraryFileProvider() = provider; }

}  // namespace host

extern "C" {

UINT SetErrorMode(UINT mode) {
    host::ModuleTable& table = host::Table();
    UINT previous = table.errorMode;
    table.errorMode = mode;
    return previous;
}

// There are no library files to load: only the platform's libraries (and
// those tests make loadable) exist; every other name is a file not found.
HINSTANCE LoadLibrary(LPCSTR name) {
    // Failure is reported as an error code in place of the handle, so callers cannot test for 0
    // alone.
    if (name == nullptr || IS_INTRESOURCE(name)) return DOSERR_FILE_NOT_FOUND;
    std::string moduleName = host::ModuleNameOf(name);
    host::Module* module = host::FindByName(moduleName);
    // The provider is asked only for names not in the table, so it cannot bring back a library
    // marked as not loadable. It gets the bare upper-case name and has to enter the module itself,
    // for example through SetExport; the table is then searched once more.
    if (module == nullptr && host::TheLibraryFileProvider() != nullptr &&
        host::TheLibraryFileProvider()(moduleName.c_str()))
        module = host::FindByName(moduleName);
    if (module == nullptr || !module->loadable) return DOSERR_FILE_NOT_FOUND;
    ++module->loadCount;
    return module->handle;
}

// The count stops at 0, so extra calls do no harm. The module keeps its place, and loading it
// again gives the same handle.
void FreeLibrary(HINSTANCE module) {
    host::Module* found = host::FindByHandle(module);
    if (found != nullptr && found->loadCount > 0) --found->loadCount;
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR name) {
    host::Module* found = host::FindByHandle(module);
    // A library whose count is back at 0 gives no procedures, although its handle is still found.
    // Ordinals are refused, as exports are kept by name only.
    if (found == nullptr || !found->Loaded() || name == nullptr || IS_INTRESOURCE(name)) return nullptr;
    auto it = found->exports.find(host::UpperCase(name));
    return it == found->exports.end() ? nullptr : it->second;
}

// Does not touch the load count, so the handle does not keep the library loaded.
HMODULE GetModuleHandle(LPCSTR name) {
    if (name == nullptr || IS_INTRESOURCE(name)) return 0;
    host::Module* module = host::FindByName(host::ModuleNameOf(name));
    return module != nullptr && module->Loaded() ? module->handle : 0;
}

}  // extern "C"
