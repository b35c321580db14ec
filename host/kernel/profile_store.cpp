// Profiles as files on the current machine, but for the sections its
// registry maps. A name without a directory lies in the Windows directory;
// any other is resolved as the machine resolves a path, relative to its
// current drive and directory. The 16-bit KERNEL of Windows 3.1 reaches its
// files through DOS and so knows only 8.3 names. The mapping looks at the
// file's name alone, on every host, so a mapped entry is found even where
// the file's directory is missing.
#include "host/kernel/profile_store.h"

#include <functional>
#include <optional>
#include <utility>

#include "host/kernel/ini_mapping.h"
#include "host/kernel/ini_mapping_entries.h"
#include "host/kernel/profile_cache.h"
#include "host/kernel/profile_text.h"
#include "host/machine/changes.h"
#include "host/machine/machine.h"
#include "host/machine/registry.h"

namespace host::profile {
namespace {

struct ProfileFile {
    Machine* machine = nullptr;
    Resolved where;
};

bool HasDirectory(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

// False when there is no machine or a directory on the way is missing or
// ambiguous; a file that is to be written through an ambiguous name is
// noted as refused.
bool Locate(const std::string& name, ProfileFile* file, bool toWrite = false) {
    file->machine = CurrentMachine();
    if (file->machine == nullptr) return false;
    const NameMatch match = file->machine->hostMode() == HostMode::Win31 ? NameMatch::Dos : NameMatch::Win32;
    const std::string path = HasDirectory(name) ? name : file->machine->WindowsDirectory() + "\\" + name;
    const int error = file->machine->Resolve(path, match, &file->where);
    if (error != kOk && toWrite) RefuseUnresolved(ChangeKind::WriteFile, file->where, error);
    return error == kOk;
}

// The file's indexed text; null when it is missing or cannot be read.
std::shared_ptr<const IndexedText> ReadText(const ProfileFile& file) {
    return file.where.exists ? CachedProfile(*file.machine, file.where) : nullptr;
}

// A profile that is missing or cannot be read reads as empty.
std::shared_ptr<const IndexedText> ProfileText(const std::string& name) {
    static const std::shared_ptr<const IndexedText> empty = IndexText(std::string());
    ProfileFile file;
    std::shared_ptr<const IndexedText> text;
    if (Locate(name, &file)) text = ReadText(file);
    return text ? text : empty;
}

// Reads the file, lets `change` edit its text and writes it back when the
// text changed. A missing file starts empty when `create` is set, and is
// otherwise left missing.
bool Edit(const std::string& name, bool create, const std::function<bool(std::string*)>& change) {
    ProfileFile file;
    if (!Locate(name, &file, true)) return false;
    const std::shared_ptr<const IndexedText> read = ReadText(file);
    if (!read) {
        if (file.where.exists) return false;
        if (!create) return true;
    }
    std::string text = read ? TextOf(*read) : std::string();
    if (!change(&text)) return true;
    if (file.machine->WriteFileLater(file.where, text) != kOk) return false;
    // The file now exists, whether or not it did before.
    Resolved written;
    if (file.machine->Resolve(file.where.windowsPath, NameMatch::Win32, &written) == kOk)
        RememberProfile(*file.machine, written, std::move(text));
    return true;
}

// The mapping of the section on the current machine; none without one.
SectionMapping MappingOf(const std::string& file, const std::string& section) {
    Machine* machine = CurrentMachine();
    if (machine == nullptr) return SectionMapping{};
    return MapSection(machine->registry(), file, section);
}

Registry& MachineRegistry() { return CurrentMachine()->registry(); }

// Whether the section has a key for the entries without one of their own.
bool HasCommonKey(const SectionMapping& mapping) {
    return mapping.kind == SectionMapping::Kind::Whole || mapping.hasDefault;
}

}  // namespace

Found LookUp(const std::string& file, const std::string& section, const std::string& key) {
    const EntryPlace place = PlaceOf(MappingOf(file, section), key);
    if (place.inRegistry) return {ReadEntry(MachineRegistry(), place.key, key), true};
    return {FindValue(*ProfileText(file), section, key), false};
}

std::vector<std::string> Sections(const std::string& file) {
    std::vector<std::string> names;
    if (Machine* machine = CurrentMachine()) names = MappedSectionNames(machine->registry(), file);
    for (std::string& name : SectionNames(*ProfileText(file))) names.push_back(std::move(name));
    return names;
}

KeyList Keys(const std::string& file, const std::string& section) {
    const SectionMapping mapping = MappingOf(file, section);
    if (mapping.kind == SectionMapping::Kind::File) return {KeyNames(*ProfileText(file), section), false};
    Registry& registry = MachineRegistry();
    std::optional<std::vector<std::string>> names;
    if (HasCommonKey(mapping)) names = EntryNames(registry, mapping.key);
    if (mapping.kind == SectionMapping::Kind::Whole) return {names.value_or(std::vector<std::string>{}), true};

    // Entry by entry: the common key's values, or in their place, when there
    // is no such key to open, the file's keys after the named entries.
    KeyList keys{names.value_or(std::vector<std::string>{}), names.has_value()};
    for (const auto& [name, key] : mapping.entries) {
        if (ReadEntry(registry, key, name)) keys.names.push_back(name);
    }
    if (!names) {
        for (std::string& name : KeyNames(*ProfileText(file), section)) keys.names.push_back(std::move(name));
    }
    return keys;
}

bool Store(const std::string& file, const std::string& section, const std::string& key,
           const std::string& value) {
    const EntryPlace place = PlaceOf(MappingOf(file, section), key);
    if (place.inRegistry) return WriteEntry(MachineRegistry(), place.key, key, value);
    return Edit(file, true, [&](std::string* text) { return SetValue(text, section, key, value); });
}

bool EraseKey(const std::string& file, const std::string& section, const std::string& key) {
    const EntryPlace place = PlaceOf(MappingOf(file, section), key);
    if (place.inRegistry) return DeleteEntry(MachineRegistry(), place.key, key) == Deletion::Deleted;
    return Edit(file, false, [&](std::string* text) { return DeleteKey(text, section, key); });
}

bool EraseSection(const std::string& file, const std::string& section) {
    const SectionMapping mapping = MappingOf(file, section);
    bool erased = true;
    if (mapping.kind != SectionMapping::Kind::File) {
        Registry& registry = MachineRegistry();
        // Keys that a mapping names but that cannot be opened hold nothing.
        if (HasCommonKey(mapping) && mapping.key.usable) erased = DeleteEntries(registry, mapping.key);
        for (const auto& [name, key] : mapping.entries) {
            if (key.usable && DeleteEntry(registry, key, name) == Deletion::Failed) erased = false;
        }
    }
    const bool fileErased = Edit(file, false, [&](std::string* text) { return DeleteSection(text, section); });
    return erased && fileErased;
}

}  // namespace host::profile
