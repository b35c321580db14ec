// Profiles as files on the current machine. A name without a directory lies
// in the Windows directory; any other is resolved as the machine resolves a
// path, relative to its current drive and directory. The 16-bit KERNEL of
// Windows 3.1 reaches its files through DOS and so knows only 8.3 names.
#include "host/kernel/profile_store.h"

#include <functional>

#include "host/kernel/profile_text.h"
#include "host/machine/machine.h"

namespace host::profile {
namespace {

struct ProfileFile {
    Machine* machine = nullptr;
    Resolved where;
};

bool HasDirectory(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

// False when there is no machine or a directory on the way is missing.
bool Locate(const std::string& name, ProfileFile* file) {
    file->machine = CurrentMachine();
    if (file->machine == nullptr) return false;
    const NameMatch match = file->machine->profile() == Profile::Win31 ? NameMatch::Dos : NameMatch::Win32;
    const std::string path = HasDirectory(name) ? name : file->machine->WindowsDirectory() + "\\" + name;
    return file->machine->Resolve(path, match, &file->where) == kOk;
}

// The file's text; false when it is missing or cannot be read.
bool ReadText(const ProfileFile& file, std::string* text) {
    text->clear();
    return file.where.exists && file.machine->ReadFile(file.where, text) == kOk;
}

std::string TextOf(const std::string& name) {
    ProfileFile file;
    std::string text;
    if (Locate(name, &file)) ReadText(file, &text);
    return text;
}

// Reads the file, lets `change` edit its text and writes it back when the
// text changed. A missing file starts empty when `create` is set, and is
// otherwise left missing.
bool Edit(const std::string& name, bool create, const std::function<bool(std::string*)>& change) {
    ProfileFile file;
    if (!Locate(name, &file)) return false;
    std::string text;
    if (!ReadText(file, &text)) {
        if (file.where.exists) return false;
        if (!create) return true;
    }
    if (!change(&text)) return true;
    return file.machine->WriteFile(file.where, text) == kOk;
}

}  // namespace

std::optional<std::string> LookUp(const std::string& file, const std::string& section,
                                  const std::string& key) {
    return FindValue(TextOf(file), section, key);
}

std::vector<std::string> Sections(const std::string& file) { return SectionNames(TextOf(file)); }

std::vector<std::string> Keys(const std::string& file, const std::string& section) {
    return KeyNames(TextOf(file), section);
}

bool Store(const std::string& file, const std::string& section, const std::string& key,
           const std::string& value) {
    return Edit(file, true, [&](std::string* text) { return SetValue(text, section, key, value); });
}

bool EraseKey(const std::string& file, const std::string& section, const std::string& key) {
    return Edit(file, false, [&](std::string* text) { return DeleteKey(text, section, key); });
}

bool EraseSection(const std::string& file, const std::string& section) {
    return Edit(file, false, [&](std::string* text) { return DeleteSection(text, section); });
}

}  // namespace host::profile
