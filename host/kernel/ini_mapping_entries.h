// The entries of mapped sections (ini_mapping.h) as values of their registry
// keys, read and written as Wine's profile functions do it. Every change is
// on the disk before the call returns, as every change of the registry is.
#ifndef QUARN_HOST_KERNEL_INI_MAPPING_ENTRIES_H
#define QUARN_HOST_KERNEL_INI_MAPPING_ENTRIES_H

#include <optional>
#include <string>
#include <vector>

#include "host/kernel/ini_mapping.h"
#include "host/machine/registry.h"

namespace host::profile {

// The text of the entry's value, up to its first NUL, exactly as it stands:
// not trimmed, quotes kept. Only a REG_SZ value is an entry; any other
// type reads as missing.
std::optional<std::string> ReadEntry(Registry& registry, const MappedKey& key, const std::string& entry);

// The names of all the key's values, whatever their type, in the registry's
// order; nothing when the key cannot be opened.
std::optional<std::vector<std::string>> EntryNames(Registry& registry, const MappedKey& key);

// The writers open the key creating it, also when there is then nothing to
// delete, and fail on a key that is not usable or cannot be written.
// WriteEntry stores a REG_SZ, whatever type the value had.
bool WriteEntry(Registry& registry, const MappedKey& key, const std::string& entry, const std::string& value);
enum class Deletion { Deleted, Missing, Failed };
Deletion DeleteEntry(Registry& registry, const MappedKey& key, const std::string& entry);
// Deletes every value of the key; its subkeys stay.
bool DeleteEntries(Registry& registry, const MappedKey& key);

}  // namespace host::profile

#endif
