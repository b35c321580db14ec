// The file-open dialog. A 16-bit program is given the chosen file's full
// path in its short (8.3) form, which every 16-bit service accepts.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "host/machine/machine.h"
#include "host/dos/wildcard.h"
#include "host/screen/person.h"
#include "host/screen/trace.h"
#include "win16.h"

namespace {

// The filters of the request: description and pattern pairs.
std::vector<std::pair<std::string, std::string>> Filters(const char* text) {
    std::vector<std::pair<std::string, std::string>> filters;
    while (text != nullptr && *text != '\0') {
        std::string label = text;
        text += label.size() + 1;
        std::string pattern = text;
        text += pattern.size() + 1;
        filters.emplace_back(label, pattern);
        if (pattern.empty()) break;
    }
    return filters;
}

class OpenDialog {
public:
    // The filter is matched as a 16-bit host matches it: a DOS pattern
    // against each entry's short name.
    OpenDialog(host::Machine& machine, const std::string& pattern) : machine_(machine) {
        patternValid_ = pattern_.Parse(pattern);
        char drive = machine.CurrentDrive();
        folder_ = machine.CurrentDirectory(drive);
    }

    std::vector<std::string> Listing() const {
        std::vector<std::string> lines;
        host::Resolved resolved;
        std::vector<host::DirEntry> entries;
        if (machine_.Resolve(folder_, host::NameMatch::Win32, &resolved) != host::kOk ||
            machine_.List(resolved, &entries) != host::kOk)
            return lines;
        if (!resolved.isRoot) lines.push_back("[..]");
        std::vector<std::string> files;
        for (const host::DirEntry& entry : entries) {
            if ((entry.attributes & host::kAttrHidden) != 0) continue;
            if ((entry.attributes & host::kAttrDirectory) != 0)
                lines.push_back("[" + entry.longName + "]");
            else if (patternValid_ && pattern_.Matches(entry.shortName))
                files.push_back(entry.longName);
        }
        lines.insert(lines.end(), files.begin(), files.end());
        for (char drive : machine_.Drives()) lines.push_back(std::string("[-") + static_cast<char>(std::tolower(drive)) + "-]");
        return lines;
    }

    host::FileQuestion::Result Enter(const std::string& typed, std::string* detail) {
        std::string path = typed;
        if (path.size() == 2 && path[1] == ':') path += "\\";
        if (!(path.size() >= 2 && path[1] == ':') && !(path.size() >= 1 && path[0] == '\\'))
            path = folder_ + (folder_.back() == '\\' ? "" : "\\") + path;
        else if (path.size() >= 1 && path[0] == '\\')
            path = folder_.substr(0, 2) + path;
        host::Resolved resolved;
        int status = machine_.Resolve(path, host::NameMatch::Win32, &resolved);
        if (status != host::kOk || !resolved.exists) {
            *detail = typed + "\nFile not found.\nPlease verify the correct filename was given.";
            return host::FileQuestion::Result::Refused;
        }
        if ((resolved.entry.attributes & host::kAttrDirectory) != 0 || resolved.isRoot) {
            folder_ = resolved.windowsPath;
            return host::FileQuestion::Result::Moved;
        }
        *detail = resolved.shortPath;
        return host::FileQuestion::Result::Chosen;
    }

    const std::string& folder() const { return folder_; }

private:
    host::Machine& machine_;
    host::dos::DosPattern pattern_;
    bool patternValid_ = false;
    std::string folder_;
};

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* info) {
    host::Machine* machine = host::CurrentMachine();
    if (info == nullptr || info->lStructSize != sizeof(OPENFILENAME) || info->lpstrFile == nullptr ||
        machine == nullptr)
        return FALSE;

    auto filters = Filters(info->lpstrFilter);
    size_t index = info->nFilterIndex > 0 ? info->nFilterIndex - 1 : 0;
    std::string label = "All files", pattern = "*.*";
    if (index < filters.size()) {
        label = filters[index].first;
        pattern = filters[index].second;
    }
    OpenDialog dialog(*machine, pattern);
    host::FileQuestion question;
    question.title = info->lpstrTitle != nullptr ? info->lpstrTitle : "Open";
    question.filterLabel = label + " (" + pattern + ")";
    question.initialName = info->lpstrFile;
    question.folder = [&dialog] { return dialog.folder(); };
    question.listing = [&dialog] { return dialog.Listing(); };
    question.enter = [&dialog](const std::string& typed, std::string* detail) {
        return dialog.Enter(typed, detail);
    };

    std::string chosen;
    bool ok = host::CurrentPerson().ChooseFile(question, &chosen);
    if (ok && chosen.size() >= info->nMaxFile) ok = false;
    host::TraceEvent("open file dialog \"" + question.title + "\": " + question.filterLabel +
                     ", file name \"" + question.initialName + "\" -> " +
                     (ok ? chosen : std::string("cancelled")));
    if (!ok) return FALSE;

    lstrcpyn(info->lpstrFile, chosen.c_str(), static_cast<int>(info->nMaxFile));
    size_t slash = chosen.rfind('\\');
    size_t dot = chosen.rfind('.');
    info->nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
    info->nFileExtension = static_cast<WORD>(dot == std::string::npos || dot < info->nFileOffset ? 0 : dot + 1);
    // As on the host, the chosen file's folder becomes the current directory.
    machine->SetCurrentDrive(chosen[0]);
    machine->ChangeDirectory(chosen.substr(0, slash == 2 ? 3 : slash), host::NameMatch::Win32);
    return TRUE;
}
