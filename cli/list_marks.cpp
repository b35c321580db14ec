#include "cli/list_marks.h"

namespace cli {
namespace {

// The file an entry names: the path of a file, directory or INI file list,
// the INI file of an INI edit ("FILE: [section] key=value", a bare name in
// the Windows directory); "" for the other lists.
std::string FileOf(const std::string& list, const std::string& entry, const host::Machine& machine) {
    if (list == "PrivateFiles" || list == "SystemFiles" || list == "Directories" || list == "IniFiles") return entry;
    if (list != "IniEdits") return "";
    const size_t end = entry.find(": [");
    if (end == std::string::npos) return "";
    const std::string file = entry.substr(0, end);
    return file.find_first_of("\\/:") == std::string::npos ? machine.WindowsDirectory() + "\\" + file : file;
}

}  // namespace

Listing WithAmbiguityMarks(const Listing& listing, const host::Machine* machine) {
    Listing marked = listing;
    if (machine == nullptr) return marked;
    const host::NameMatch match =
        machine->hostMode() == host::HostMode::Win31 ? host::NameMatch::Dos : host::NameMatch::Win32;
    for (auto& [list, entries] : marked.blocks) {
        for (std::string& entry : entries) {
            const std::string file = FileOf(list, entry, *machine);
            host::Resolved resolved;
            // The names as the listing's run saw them: whether a name answers
            // to more than one entry is a matter of the names alone.
            if (!file.empty() && machine->Resolve(file, match, &resolved, false) == host::kErrAmbiguousName)
                entry += kAmbiguousMark;
        }
    }
    return marked;
}

}  // namespace cli
