/*
 * Works out which registry key, if any, holds a profile's section or one of its entries.
 * MapSection opens the file's key under IniFileMapping, tries the places a section may be named in
 * a fixed order and returns the outcome as a SectionMapping. PlaceOf then picks the key of a
 * single entry from that result alone, without going back to the registry. Nothing is kept between
 * calls and nothing is written here.
 */
#include "host/kernel/ini_mapping.h"

#include <algorithm>

#include "host/kernel/ansi_charset.h"

namespace host::profile {
namespace {

constexpr const char kIniFileMapping[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\IniFileMapping";

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AnsiToUpper(static_cast<unsigned char>(a[i])) != AnsiToUpper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The text of a REG_SZ value, up to its first NUL; false for a value that is
// missing or of another type.
bool ReadText(Registry& registry, const RegistryKey& key, const std::string& name, std::string* text) {
    uint32_t type = 0;
    std::string data;
    // On failure *text is left as it was, so callers use it only after true.
    if (registry.QueryValue(key, name, &type, &data) != kRegOk || type != kRegTypeSz) return false;
    *text = data.substr(0, data.find('\0'));
    return true;
}

bool OpenFileKey(Registry& registry, const std::string& file, RegistryKey* key) {
    const std::string name = MappedFileName(file);
    // An empty name would open IniFileMapping itself, and the keys of files would then pass for
    // sections.
    if (name.empty()) return false;
    RegistryKey mappings;
    if (registry.OpenKey(Registry::Root(RegistryRoot::LocalMachine), kIniFileMapping, &mappings) != kRegOk)
        return false;
    // The registry skips the empty component a trailing backslash leaves.
    return registry.OpenKey(mappings, name, key) == kRegOk;
}

}  // namespace

MappedKey ParseMappedKey(const std::string& text) {
    // With nothing but marks the search gives npos; the minimum turns that into the length, so
    // rest is empty and substr does not throw.
    const size_t marks = std::min(text.find_first_not_of("!#@"), text.size());
    const std::string rest = text.substr(marks);
    MappedKey key;
    if (rest.starts_with("USR:")) {
        key.usable = true;
        key.root = RegistryRoot::CurrentUser;
        key.path = rest.substr(4);
    } else if (rest.starts_with("SYS:")) {
        key.usable = true;
        key.root = RegistryRoot::LocalMachine;
        key.path = "Software\\" + rest.substr(4);
    }
    return key;
}

std::string MappedFileName(const std::string& file) {
    size_t start = 0;
    // The last character is never taken as a separator: "C:\WINDOWS\M.INI\" gives "M.INI\", and
    // "C:m.ini" gives "m.ini".
    for (size_t i = 0; i + 1 < file.size(); ++i) {
        if (IsSeparator(file[i]) && file[i + 1] != '\\' && file[i + 1] != '/') start = i + 1;
    }
    return file.substr(start);
}

SectionMapping MapSection(Registry& registry, const std::string& file, const std::string& section) {
    SectionMapping mapping;
    RegistryKey fileKey;
    if (!OpenFileKey(registry, file, &fileKey)) return mapping;

    // An empty section name opens the file's key itself, whose values then
    // map its entries one by one.
    RegistryKey sectionKey;
    // A subkey settles the matter even when none of its values is REG_SZ: the file's key is not
    // consulted further, and the entries stay in the file.
    if (registry.OpenKey(fileKey, section, &sectionKey) == kRegOk) {
        mapping.kind = SectionMapping::Kind::PerEntry;
        std::string text;
        if (ReadText(registry, sectionKey, "", &text)) {
            mapping.hasDefault = true;
            mapping.key = ParseMappedKey(text);
        }
        std::string name;
        uint32_t type = 0;
        std::string data;
        for (uint32_t i = 0; registry.EnumValue(sectionKey, i, &name, &type, &data) == kRegOk; ++i) {
            // The unnamed value was taken above as the default. An entry whose value has another
            // type is left out, and so goes where the unnamed entries go.
            if (name.empty() || type != kRegTypeSz) continue;
            mapping.entries.emplace_back(name, ParseMappedKey(data.substr(0, data.find('\0'))));
        }
        return mapping;
    }

    std::string text;
    // A value of another type fails here too, so its section still falls to the unnamed value.
    if (ReadText(registry, fileKey, section, &text)) {
        mapping.kind = SectionMapping::Kind::Whole;
        mapping.key = ParseMappedKey(text);
    } else if (ReadText(registry, fileKey, "", &text)) {
        mapping.kind = SectionMapping::Kind::Whole;
        mapping.key = ParseMappedKey(text);
        // Section "other" under "USR:Software\Quarn\Default" gives the path
        // Software\Quarn\Default\other.
        mapping.key.path += "\\" + section;
    }
    return mapping;
}

EntryPlace PlaceOf(const SectionMapping& mapping, const std::string& entry) {
    EntryPlace place;
    switch (mapping.kind) {
        case SectionMapping::Kind::File:
            break;
        case SectionMapping::Kind::Whole:
            place.inRegistry = true;
            place.key = mapping.key;
            break;
        case SectionMapping::Kind::PerEntry:
            for (const auto& [name, key] : mapping.entries) {
                if (SameName(name, entry)) {
                    // Holds even for a key that is not usable: a broken text does not send the
                    // entry to the default key or the file.
                    place.inRegistry = true;
                    place.key = key;
                    return place;
                }
            }
            place.inRegistry = mapping.hasDefault;
            place.key = mapping.key;
            break;
    }
    return place;
}

std::vector<std::string> MappedSectionNames(Registry& registry, const std::string& file) {
    std::vector<std::string> names;
    RegistryKey fileKey;
    if (!OpenFileKey(registry, file, &fileKey)) return names;
    std::string name;
    // Only values are walked, so a section mapped by a subkey alone is not among the names.
    for (uint32_t i = 0; registry.EnumValue(fileKey, i, &name, nullptr, nullptr) == kRegOk; ++i)
        names.push_back(name);
    return names;
}

}  // namespace host::profile
