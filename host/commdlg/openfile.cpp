// The file-open dialog. A 16-bit program is given the chosen file's full
// path in its short (8.3) form, which every 16-bit service accepts.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "host/machine/machine.h"
#include "host/commdlg/open_folder.h"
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
    host::OpenFolder dialog(*machine, pattern);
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
    // A person at a full screen gets the dialog on it; anyone else is asked
    // in their own way.
    bool ok = host::CurrentPerson().screen() != nullptr
                  ? host::RunOpenFileDialog(info->hwndOwner, question, dialog, &chosen)
                  : host::CurrentPerson().ChooseFile(question, &chosen);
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
