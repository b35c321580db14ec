// KERNEL's profile (INI) functions: the API's argument rules and results,
// over the profiles of profile_store.h. WIN.INI is the profile of the
// functions without "Private", and of the private ones given no file; its
// sections that the registry maps are mapped either way, as on Windows NT
// (Wine maps no section of a profile given as NULL).
#include <string>
#include <vector>

#include "host/api/win16.h"
#include "host/kernel/profile_buffer.h"
#include "host/kernel/profile_store.h"
#include "host/machine/write_back.h"

namespace {

constexpr const char kWinIni[] = "WIN.INI";

std::string FileName(LPCSTR file) { return file != nullptr ? file : kWinIni; }

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR file) {
    using namespace host::profile;
    if (buffer == nullptr || size <= 0) return 0;
    const std::string name = FileName(file);
    if (section == nullptr) return CopyList(Sections(name), buffer, size);
    if (key == nullptr) {
        // A list that would come out empty (no keys, or no room for a
        // character of the first name) or start with an empty name gives
        // way to the default, which is then taken as it is; but an empty
        // list from the registry is just that.
        const KeyList keys = Keys(name, section);
        if (keys.inRegistry && keys.names.empty()) return CopyText("", buffer, size);
        if (keys.names.empty() || keys.names.front().empty() || size <= 2)
            return CopyValue(defaultValue != nullptr ? defaultValue : "", buffer, size);
        return CopyList(keys.names, buffer, size);
    }
    const Found found = LookUp(name, section, key);
    if (found.inRegistry) return CopyText(found.value.value_or(TrimmedDefault(defaultValue)), buffer, size);
    if (found.value) return CopyValue(*found.value, buffer, size);
    return CopyValue(TrimmedDefault(defaultValue), buffer, size);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    using namespace host::profile;
    // All three null: the cached files are written out, as Windows flushes
    // its profile cache; with the machine's other kept changes (write_back.h).
    // Windows answers FALSE to it.
    if (section == nullptr && key == nullptr && value == nullptr) {
        host::WriteBackNow();
        return FALSE;
    }
    if (section == nullptr) return FALSE;
    const std::string name = FileName(file);
    if (key == nullptr) return EraseSection(name, section) ? TRUE : FALSE;
    if (value == nullptr) return EraseKey(name, section, key) ? TRUE : FALSE;
    return Store(name, section, key, value) ? TRUE : FALSE;
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, kWinIni);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileString(section, key, value, kWinIni);
}
