// The profiles the KERNEL profile functions read and write, named as the
// program names them ("WIN.INI", "C:\APP\APP.INI"). A profile is a file on
// the current machine, but for the sections that the machine's registry
// maps (ini_mapping.h): their entries are values in the registry. The API
// functions above and the text engine below need not know which is which,
// but for the few rules in which the two differ, told by `inRegistry`.
//
// Section and key names are passed as the caller gave them; the engine
// trims and matches them, the mapping takes them as they are.
#ifndef QUARN_HOST_KERNEL_PROFILE_STORE_H
#define QUARN_HOST_KERNEL_PROFILE_STORE_H

#include <optional>
#include <string>
#include <vector>

namespace host::profile {

// What a lookup found. A value from the registry is taken as it stands,
// quotes and all, and so is the default of a lookup there.
struct Found {
    std::optional<std::string> value;
    bool inRegistry = false;
};

// The keys of a section. A list from the registry that comes out empty is
// just that; it does not give way to the default as a file's does.
struct KeyList {
    std::vector<std::string> names;
    bool inRegistry = false;
};

// Reading. A profile that is missing or cannot be read reads as empty.
Found LookUp(const std::string& file, const std::string& section, const std::string& key);
// The sections the registry maps (by the names of their values, whatever
// their type), then those of the file.
std::vector<std::string> Sections(const std::string& file);
// A section mapped as a whole lists the values of its key, whatever their
// type. One mapped entry by entry lists the values of the key of its other
// entries, then each entry named in the mapping that reads as a string;
// where that key cannot be opened, the file's keys take its place, after
// the named entries, and the list follows a file's rules.
KeyList Keys(const std::string& file, const std::string& section);

// Writing; each returns false when the profile cannot be written. A missing
// profile is created by Store, but not by a deletion, which has nothing to
// do there. Nothing is written when nothing changes.
//
// A mapped entry is written as a REG_SZ value and never to the file. Its
// deletion fails when there is no such value; a section's deletion empties
// the keys of its mapped entries (each named entry from its own key) and
// removes the section from the file as well, failing when the file cannot
// be written although the registry has changed. Both create the keys they
// open, as Wine does.
bool Store(const std::string& file, const std::string& section, const std::string& key,
           const std::string& value);
bool EraseKey(const std::string& file, const std::string& section, const std::string& key);
bool EraseSection(const std::string& file, const std::string& section);

}  // namespace host::profile

#endif
