// Where the image keeps the sections of a profile that Windows NT, and Wine
// after it, keep in the registry rather than in the file: the mapping under
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\IniFileMapping.
//
// A profile is mapped when that key has a subkey named as the file (the name
// alone, without its directory; letter case does not matter). A section of
// it is then found, in this order:
//  - as a subkey of the file's key: each value of the subkey names the key of
//    the entry of the same name, its unnamed value the key of every other
//    entry (without one, those entries stay in the file);
//  - as a value of the file's key: it names the key of every entry;
//  - through the unnamed value of the file's key, which names the key under
//    which every other section is a subkey of its own name;
//  - else the section stays in the file.
// Each text is "USR:" (HKEY_CURRENT_USER) or "SYS:" (the Software key of
// HKEY_LOCAL_MACHINE) and a path, after any number of the marks '!', '#'
// and '@'.
//
// Windows NT documents that '!' makes a write go to the file as well, that
// a read of an entry the registry lacks goes on to the file unless '@' is
// given, and that '#' matters only at a new user's first logon. Wine, whose
// image this is and whose programs read these entries afterwards, takes the
// marks off and acts on none of them: a write goes to the registry alone,
// and an entry missing there is missing, '@' or not. So it is here.
//
// A text without either prefix (they are matched with their case) still maps
// the section, to a key that cannot be opened. Only REG_SZ values map.
//
// Section and entry names are looked up as the caller gives them, untrimmed.
#ifndef QUARN_HOST_KERNEL_INI_MAPPING_H
#define QUARN_HOST_KERNEL_INI_MAPPING_H

#include <string>
#include <utility>
#include <vector>

#include "host/machine/registry.h"

namespace host::profile {

// A registry key named by a mapping; a key that is not `usable` reads as
// empty and cannot be written.
struct MappedKey {
    bool usable = false;
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::string path;
};

// The key a mapping's text names.
MappedKey ParseMappedKey(const std::string& text);

struct SectionMapping {
    enum class Kind {
        File,      // not mapped
        Whole,     // every entry in `key`
        PerEntry,  // the entries of `entries` in their keys, the others in
                   // `key` when `hasDefault`, else in the file
    };
    Kind kind = Kind::File;
    MappedKey key;
    bool hasDefault = false;
    std::vector<std::pair<std::string, MappedKey>> entries;  // in the registry's order
};

// Where an entry of a section lives.
struct EntryPlace {
    bool inRegistry = false;
    MappedKey key;  // when inRegistry
};

// The name under IniFileMapping of the profile the program names `file`:
// what follows its last '\', '/' or ':' that is followed by a name.
std::string MappedFileName(const std::string& file);

// How `section` of the profile `file` is kept in this registry.
SectionMapping MapSection(Registry& registry, const std::string& file, const std::string& section);

EntryPlace PlaceOf(const SectionMapping& mapping, const std::string& entry);

// The names of the values of the file's key (all of them, whatever their
// type, the unnamed one as an empty name), in the registry's order; none
// when the file is not mapped.
std::vector<std::string> MappedSectionNames(Registry& registry, const std::string& file);

}  // namespace host::profile

#endif
