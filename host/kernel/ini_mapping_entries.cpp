/*
 * Keeps the entries of a mapped section as the values of one registry key. The readers only open
 * the key, while the writers create it when it is missing, so a read of an absent section simply
 * reports nothing. Each call opens the key anew and holds no state between calls.
 */
#include "host/kernel/ini_mapping_entries.h"

namespace host::profile {
namespace {

// The usable test comes first, so the root and path of an unusable key never reach the registry.
bool Open(Registry& registry, const MappedKey& key, RegistryKey* opened) {
    return key.usable && registry.OpenKey(Registry::Root(key.root), key.path, opened) == kRegOk;
}

bool Create(Registry& registry, const MappedKey& key, RegistryKey* opened) {
    return key.usable && registry.CreateKey(Registry::Root(key.root), key.path, opened) == kRegOk;
}

}  // namespace

std::optional<std::string> ReadEntry(Registry& registry, const MappedKey& key, const std::string& entry) {
    RegistryKey opened;
    uint32_t type = 0;
    std::string data;
    if (!Open(registry, key, &opened) || registry.QueryValue(opened, entry, &type, &data) != kRegOk ||
        type != kRegTypeSz)
        return std::nullopt;
    // Without a NUL, find gives npos and substr keeps the whole text.
    return data.substr(0, data.find('\0'));
}

std::optional<std::vector<std::string>> EntryNames(Registry& registry, const MappedKey& key) {
    RegistryKey opened;
    if (!Open(registry, key, &opened)) return std::nullopt;
    std::vector<std::string> names;
    std::string name;
    for (uint32_t i = 0; registry.EnumValue(opened, i, &name, nullptr, nullptr) == kRegOk; ++i)
        names.push_back(name);
    return names;
}

bool WriteEntry(Registry& registry, const MappedKey& key, const std::string& entry, const std::string& value) {
    RegistryKey opened;
    // The NUL is part of the stored data: "530" goes in as four bytes, and ReadEntry cuts it off
    // again.
    return Create(registry, key, &opened) &&
           registry.SetValue(opened, entry, kRegTypeSz, value + '\0') == kRegOk;
}

Deletion DeleteEntry(Registry& registry, const MappedKey& key, const std::string& entry) {
    RegistryKey opened;
    if (!Create(registry, key, &opened)) return Deletion::Failed;
    // The key is open by now, so a file-not-found code here speaks of the value and becomes
    // Missing, not Failed.
    switch (registry.DeleteValue(opened, entry)) {
        case kRegOk:
            return Deletion::Deleted;
        case kRegFileNotFound:
            return Deletion::Missing;
        default:
            return Deletion::Failed;
    }
}

bool DeleteEntries(Registry& registry, const MappedKey& key) {
    RegistryKey opened;
    if (!Create(registry, key, &opened)) return false;
    // One change of the hive per value: the registry has no call that
    // empties a key at once.
    std::string name;
    // The index stays 0 because each deletion changes the enumeration; a rising index would skip
    // values. A failed deletion has to leave the loop, or the same value would come up again
    // without end.
    while (registry.EnumValue(opened, 0, &name, nullptr, nullptr) == kRegOk) {
        if (registry.DeleteValue(opened, name) != kRegOk) return false;
    }
    return true;
}

}  // namespace host::profile
