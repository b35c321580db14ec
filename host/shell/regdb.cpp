// SHELL's 16-bit registration database, on the classes root of the image's
// registry (HKEY_LOCAL_MACHINE\Software\Classes), as Windows 3.1 keeps it:
// keys below HKEY_CLASSES_ROOT, each with one unnamed text value.
#include <cstring>
#include <map>
#include <string>

#include "host/machine/machine.h"
#include "host/machine/registry.h"
#include "win16.h"

namespace {

// Windows 3.1 names the classes root 1; later hosts 0x80000000.
bool IsClassesRoot(HKEY key) { return key == HKEY_CLASSES_ROOT || key == 1; }

LONG DatabaseError(int status) {
    switch (status) {
    case host::kRegOk: return ERROR_SUCCESS;
    case host::kRegFileNotFound: return ERROR_BADKEY;
    case host::kRegBadPathname: return ERROR_BADKEY;
    case host::kRegCorrupt: return ERROR_BADDB;
    default: return ERROR_CANTWRITE;
    }
}

// Open keys by handle, each the path of its key below the classes root.
// Handles start above the root's own numbers.
struct OpenKeys {
    std::map<HKEY, std::string> paths;
    HKEY next = 0x100;
};

OpenKeys& Keys() {
    static OpenKeys keys;
    return keys;
}

// The path below the classes root of a key given as a root or a handle and
// a subkey path; false for a handle that is not open.
bool PathOf(HKEY key, LPCSTR subKey, std::string* path) {
    if (IsClassesRoot(key)) {
        *path = "";
    } else {
        const auto found = Keys().paths.find(key);
        if (found == Keys().paths.end()) return false;
        *path = found->second;
    }
    if (subKey != nullptr && *subKey != '\0') (*path += (path->empty() ? "" : "\\")) += subKey;
    return true;
}

}  // namespace

LONG RegOpenKey(HKEY key, LPCSTR subKey, HKEY* result) {
    host::Machine* machine = host::CurrentMachine();
    std::string path;
    if (machine == nullptr || result == nullptr || !PathOf(key, subKey, &path)) return ERROR_BADKEY;
    host::RegistryKey target;
    int status = machine->registry().OpenKey(host::Registry::Root(host::RegistryRoot::ClassesRoot), path, &target);
    if (status != host::kRegOk) return DatabaseError(status);
    *result = Keys().next++;
    Keys().paths[*result] = path;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    return Keys().paths.erase(key) == 1 ? ERROR_SUCCESS : ERROR_BADKEY;
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size) {
    host::Machine* machine = host::CurrentMachine();
    std::string path;
    if (machine == nullptr || name == nullptr || !PathOf(key, nullptr, &path)) return ERROR_BADKEY;
    host::Registry& registry = machine->registry();
    host::RegistryKey target;
    int status = registry.OpenKey(host::Registry::Root(host::RegistryRoot::ClassesRoot), path, &target);
    std::string subkey;
    if (status == host::kRegOk) status = registry.EnumKey(target, index, &subkey);
    if (status == host::kRegNoMoreItems) return ERROR_NO_MORE_ITEMS;
    if (status != host::kRegOk) return DatabaseError(status);
    if (subkey.size() + 1 > size) return ERROR_MORE_DATA;
    std::memcpy(name, subkey.c_str(), subkey.size() + 1);
    return ERROR_SUCCESS;
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
    host::Machine* machine = host::CurrentMachine();
    if (machine == nullptr || !IsClassesRoot(key)) return ERROR_BADKEY;
    // The database has no deleting of the root itself; a key goes with
    // everything below it.
    if (subKey == nullptr || *subKey == '\0') return ERROR_BADKEY;
    host::Registry& registry = machine->registry();
    return DatabaseError(registry.DeleteTree(host::Registry::Root(host::RegistryRoot::ClassesRoot), subKey));
}

LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD) {
    host::Machine* machine = host::CurrentMachine();
    if (machine == nullptr || !IsClassesRoot(key)) return ERROR_BADKEY;
    if (type != REG_SZ || data == nullptr) return ERROR_INVALID_PARAMETER;
    host::Registry& registry = machine->registry();
    host::RegistryKey target;
    // The key is made when it is missing; the text's own length counts, not
    // the size given.
    int status = registry.CreateKey(host::Registry::Root(host::RegistryRoot::ClassesRoot),
                                    subKey != nullptr ? subKey : "", &target);
    if (status != host::kRegOk) return DatabaseError(status);
    return DatabaseError(registry.SetValue(target, "", host::kRegTypeSz, std::string(data, std::strlen(data) + 1)));
}

LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, LONG* dataSize) {
    host::Machine* machine = host::CurrentMachine();
    if (machine == nullptr || !IsClassesRoot(key) || dataSize == nullptr) return ERROR_BADKEY;
    host::Registry& registry = machine->registry();
    host::RegistryKey target;
    int status = registry.OpenKey(host::Registry::Root(host::RegistryRoot::ClassesRoot),
                                  subKey != nullptr ? subKey : "", &target);
    if (status != host::kRegOk) return DatabaseError(status);
    uint32_t type = 0;
    std::string value;
    status = registry.QueryValue(target, "", &type, &value);
    if (status == host::kRegFileNotFound) value = std::string(1, '\0');  // a key without text reads empty
    else if (status != host::kRegOk) return DatabaseError(status);
    // Text kept without its terminator (a hive may hold it so) reads whole.
    if (value.empty() || value.back() != '\0') value += '\0';
    if (data != nullptr && *dataSize > 0) {
        size_t copied = value.size() <= static_cast<size_t>(*dataSize) ? value.size() : static_cast<size_t>(*dataSize);
        std::memcpy(data, value.data(), copied);
        data[copied - 1] = '\0';
    }
    *dataSize = static_cast<LONG>(value.size());
    return ERROR_SUCCESS;
}
