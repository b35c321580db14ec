// The registry entries of ADVAPI32.DLL, on the machine image's hives, with
// their Win32 results.
#include "host/win32/registry32.h"

#include <cstring>
#include <map>

#include "host/machine/machine.h"
#include "host/machine/registry.h"
#include "host/win32/bridge32.h"

namespace host::win32 {

namespace {

// The Win32 codes, which differ from SHELL's (win16.h names those).
constexpr LONG kInvalidParameter = 87;
constexpr LONG kNoAccess = 998;
// The longest value name a key takes, in characters.
constexpr size_t kLongestValueName = 16383;

bool IsString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

struct KeyHandles {
    std::map<HKEY, RegistryKey> open;
    HKEY next = 0x100;
};

KeyHandles& Handles() {
    static KeyHandles handles;
    return handles;
}

Registry* TheRegistry() {
    Machine* machine = CurrentMachine();
    return machine != nullptr ? &machine->registry() : nullptr;
}

// The key of a handle: one of the roots, or one opened before.
bool KeyOf(HKEY handle, RegistryKey* key) {
    switch (handle) {
    case HKEY_CLASSES_ROOT: *key = Registry::Root(RegistryRoot::ClassesRoot); return true;
    case HKEY_CURRENT_USER: *key = Registry::Root(RegistryRoot::CurrentUser); return true;
    case HKEY_LOCAL_MACHINE: *key = Registry::Root(RegistryRoot::LocalMachine); return true;
    case HKEY_USERS: *key = Registry::Root(RegistryRoot::Users); return true;
    default: break;
    }
    auto found = Handles().open.find(handle);
    if (found == Handles().open.end()) return false;
    *key = found->second;
    return true;
}

const char* TextOrEmpty(LPCSTR text) { return text != nullptr ? text : ""; }

// Copies a name into a caller's buffer of *size characters, the terminator
// included; ERROR_MORE_DATA when it does not fit, and then, as Wine does,
// as much of it as fits with a terminator, *size left as it was.
LONG GiveName(const std::string& name, LPSTR buffer, DWORD* size) {
    if (name.size() + 1 > *size) {
        if (*size > 0) {
            std::memcpy(buffer, name.data(), *size - 1);
            buffer[*size - 1] = '\0';
        }
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Copies data into a caller's buffer of *size bytes (a string that lacks
// its terminator gets one after it where the buffer has room, as under
// Wine); with no buffer only the size is told; ERROR_MORE_DATA, with the
// size needed, when it does not fit.
LONG GiveData(DWORD type, const std::string& data, BYTE* buffer, DWORD* size) {
    if (size == nullptr) return ERROR_SUCCESS;
    DWORD needed = static_cast<DWORD>(data.size());
    if (buffer != nullptr && needed > *size) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (buffer != nullptr) {
        std::memcpy(buffer, data.data(), data.size());
        if (IsString(type) && !data.empty() && data.back() != '\0' && needed < *size) buffer[needed] = 0;
    }
    *size = needed;
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyEx32(HKEY handle, LPCSTR subKey, DWORD, DWORD, HKEY* result) {
    Registry* registry = TheRegistry();
    RegistryKey base;
    if (result == nullptr) return kInvalidParameter;
    if (registry == nullptr || !KeyOf(handle, &base)) return ERROR_INVALID_HANDLE;
    RegistryKey key;
    int status = registry->OpenKey(base, TextOrEmpty(subKey), &key);
    if (status != kRegOk) return status;
    HKEY opened = Handles().next++;
    Handles().open[opened] = key;
    *result = opened;
    return ERROR_SUCCESS;
}

LONG RegSetValueEx32(HKEY handle, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    // Data that is not there is refused before anything else (Wine 8.0
    // reads it first for the string types, and crashes).
    if (data == nullptr && size != 0) return kNoAccess;
    // A string whose size leaves out the terminator that follows it gets
    // it, as Windows NT and Wine do.
    if (IsString(type) && size > 0 && data[size - 1] != 0 && data[size] == 0) ++size;
    Registry* registry = TheRegistry();
    RegistryKey key;
    if (registry == nullptr || !KeyOf(handle, &key)) return ERROR_INVALID_HANDLE;
    if (name != nullptr && std::strlen(name) > kLongestValueName) return kInvalidParameter;
    std::string bytes(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
    return registry->SetValue(key, TextOrEmpty(name), type, bytes);
}

LONG RegCloseKey32(HKEY handle) {
    if (handle >= HKEY_CLASSES_ROOT && handle <= HKEY_USERS) return ERROR_SUCCESS;
    return Handles().open.erase(handle) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegDeleteKey32(HKEY handle, LPCSTR subKey) {
    // No subkey is no key to delete; the key of the handle is deleted by
    // an empty one.
    if (subKey == nullptr) return kInvalidParameter;
    Registry* registry = TheRegistry();
    RegistryKey base;
    if (registry == nullptr || !KeyOf(handle, &base)) return ERROR_INVALID_HANDLE;
    // Windows 95 deletes a key with its subkeys; Windows NT refuses a key
    // that still has subkeys.
    bool windows95 = CurrentMachine()->hostMode() == HostMode::Win95;
    return windows95 ? registry->DeleteTree(base, subKey) : registry->DeleteKey(base, subKey);
}

// Data that does not fit is told first, with its type and size and
// neither name nor data; else the data is given, then the name (cut to the
// buffer when it does not fit), as Wine does.
LONG RegEnumValue32(HKEY handle, DWORD index, LPSTR name, DWORD* nameSize, DWORD*, DWORD* type, BYTE* data,
                    DWORD* dataSize) {
    if (name == nullptr || nameSize == nullptr || (data != nullptr && dataSize == nullptr)) return kInvalidParameter;
    Registry* registry = TheRegistry();
    RegistryKey key;
    if (registry == nullptr || !KeyOf(handle, &key)) return ERROR_INVALID_HANDLE;
    std::string valueName, valueData;
    uint32_t valueType = 0;
    int status = registry->EnumValue(key, index, &valueName, &valueType, &valueData);
    if (status != kRegOk) return status;
    LONG result = GiveData(valueType, valueData, data, dataSize);
    if (result == ERROR_SUCCESS) result = GiveName(valueName, name, nameSize);
    if (type != nullptr) *type = valueType;
    if (dataSize != nullptr) *dataSize = static_cast<DWORD>(valueData.size());
    return result;
}

LONG RegDeleteValue32(HKEY handle, LPCSTR name) {
    Registry* registry = TheRegistry();
    RegistryKey key;
    if (registry == nullptr || !KeyOf(handle, &key)) return ERROR_INVALID_HANDLE;
    return registry->DeleteValue(key, TextOrEmpty(name));
}

LONG RegEnumKeyEx32(HKEY handle, DWORD index, LPSTR name, DWORD* nameSize, DWORD*, LPSTR keyClass,
                    DWORD* classSize, FILETIME* lastWrite) {
    if (name == nullptr || nameSize == nullptr) return kInvalidParameter;
    Registry* registry = TheRegistry();
    RegistryKey key;
    if (registry == nullptr || !KeyOf(handle, &key)) return ERROR_INVALID_HANDLE;
    std::string subkeyName;
    int status = registry->EnumKey(key, index, &subkeyName);
    if (status != kRegOk) return status;
    // A name that does not fit is not given at all here.
    if (subkeyName.size() + 1 > *nameSize) return ERROR_MORE_DATA;
    LONG result = GiveName(subkeyName, name, nameSize);
    if (result != ERROR_SUCCESS) return result;
    // Classes are not kept; the name is all there is.
    if (keyClass != nullptr && classSize != nullptr && *classSize > 0) keyClass[0] = '\0';
    if (classSize != nullptr) *classSize = 0;
    if (lastWrite != nullptr) {
        RegistryKey subkey;
        RegistryKeyInfo info;
        if (registry->OpenKey(key, subkeyName, &subkey) == kRegOk && registry->QueryInfo(subkey, &info) == kRegOk) {
            lastWrite->dwLowDateTime = static_cast<DWORD>(info.lastWriteTime & 0xFFFFFFFF);
            lastWrite->dwHighDateTime = static_cast<DWORD>(info.lastWriteTime >> 32);
        }
    }
    return ERROR_SUCCESS;
}

// A failure after the parameters are checked tells the type REG_NONE, as
// Wine does.
LONG RegQueryValueEx32(HKEY handle, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (data != nullptr && dataSize == nullptr) return kInvalidParameter;
    Registry* registry = TheRegistry();
    RegistryKey key;
    std::string valueData;
    uint32_t valueType = 0;
    int status = registry == nullptr || !KeyOf(handle, &key)
                     ? ERROR_INVALID_HANDLE
                     : registry->QueryValue(key, TextOrEmpty(name), &valueType, &valueData);
    if (type != nullptr) *type = status == kRegOk ? valueType : REG_NONE;
    if (status != kRegOk) {
        // Asked for the size alone, it is told as none.
        if (data == nullptr && dataSize != nullptr) *dataSize = 0;
        return status;
    }
    return GiveData(valueType, valueData, data, dataSize);
}

int OpenKeyCount() { return static_cast<int>(Handles().open.size()); }

void ResetKeyHandles() { Handles() = KeyHandles(); }

namespace {

DWORD Result(LONG value) { return static_cast<DWORD>(value); }

DWORD CallRegOpenKeyEx(const DWORD_PTR* p) {
    return Result(RegOpenKeyEx32(static_cast<HKEY>(p[0]), AddressParameter<LPCSTR>(p[1]), static_cast<DWORD>(p[2]),
                                 static_cast<DWORD>(p[3]), AddressParameter<HKEY*>(p[4])));
}
DWORD CallRegSetValueEx(const DWORD_PTR* p) {
    return Result(RegSetValueEx32(static_cast<HKEY>(p[0]), AddressParameter<LPCSTR>(p[1]), static_cast<DWORD>(p[2]),
                                  static_cast<DWORD>(p[3]), AddressParameter<const BYTE*>(p[4]), static_cast<DWORD>(p[5])));
}
DWORD CallRegCloseKey(const DWORD_PTR* p) { return Result(RegCloseKey32(static_cast<HKEY>(p[0]))); }
DWORD CallRegDeleteKey(const DWORD_PTR* p) {
    return Result(RegDeleteKey32(static_cast<HKEY>(p[0]), AddressParameter<LPCSTR>(p[1])));
}
DWORD CallRegEnumValue(const DWORD_PTR* p) {
    return Result(RegEnumValue32(static_cast<HKEY>(p[0]), static_cast<DWORD>(p[1]), AddressParameter<LPSTR>(p[2]),
                                 AddressParameter<DWORD*>(p[3]), AddressParameter<DWORD*>(p[4]), AddressParameter<DWORD*>(p[5]),
                                 AddressParameter<BYTE*>(p[6]), AddressParameter<DWORD*>(p[7])));
}
DWORD CallRegDeleteValue(const DWORD_PTR* p) {
    return Result(RegDeleteValue32(static_cast<HKEY>(p[0]), AddressParameter<LPCSTR>(p[1])));
}
DWORD CallRegEnumKeyEx(const DWORD_PTR* p) {
    return Result(RegEnumKeyEx32(static_cast<HKEY>(p[0]), static_cast<DWORD>(p[1]), AddressParameter<LPSTR>(p[2]),
                                 AddressParameter<DWORD*>(p[3]), AddressParameter<DWORD*>(p[4]), AddressParameter<LPSTR>(p[5]),
                                 AddressParameter<DWORD*>(p[6]), AddressParameter<FILETIME*>(p[7])));
}
DWORD CallRegQueryValueEx(const DWORD_PTR* p) {
    return Result(RegQueryValueEx32(static_cast<HKEY>(p[0]), AddressParameter<LPCSTR>(p[1]), AddressParameter<DWORD*>(p[2]),
                                    AddressParameter<DWORD*>(p[3]), AddressParameter<BYTE*>(p[4]), AddressParameter<DWORD*>(p[5])));
}

const Entry32 kAdvapi32[] = {
    {"ADVAPI32.DLL", "RegOpenKeyExA", 5, 0x09, CallRegOpenKeyEx},
    {"ADVAPI32.DLL", "RegSetValueExA", 6, 0x12, CallRegSetValueEx},
    {"ADVAPI32.DLL", "RegCloseKey", 1, 0x00, CallRegCloseKey},
    {"ADVAPI32.DLL", "RegDeleteKeyA", 2, 0x01, CallRegDeleteKey},
    {"ADVAPI32.DLL", "RegEnumValueA", 8, 0x3F, CallRegEnumValue},
    {"ADVAPI32.DLL", "RegDeleteValueA", 2, 0x01, CallRegDeleteValue},
    {"ADVAPI32.DLL", "RegEnumKeyExA", 8, 0x3F, CallRegEnumKeyEx},
    {"ADVAPI32.DLL", "RegQueryValueExA", 6, 0x1F, CallRegQueryValueEx},
};

}  // namespace

const Entry32* AdvapiEntries(int* count) {
    *count = static_cast<int>(sizeof kAdvapi32 / sizeof kAdvapi32[0]);
    return kAdvapi32;
}

}  // namespace host::win32
