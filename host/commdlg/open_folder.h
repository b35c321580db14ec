// The folder a file-open dialog looks at: what it lists and where a typed
// name leads. Shared by the line-by-line question and the on-screen dialog.
#ifndef QUARN_HOST_COMMDLG_OPEN_FOLDER_H
#define QUARN_HOST_COMMDLG_OPEN_FOLDER_H

#include <cctype>
#include <string>
#include <vector>

#include "host/dos/wildcard.h"
#include "host/machine/machine.h"
#include "host/screen/person.h"
#include "win16.h"

namespace host {

class OpenFolder {
public:
    // The filter is matched as a 16-bit host matches it: a DOS pattern
    // against each entry's short name.
    OpenFolder(Machine& machine, const std::string& pattern) : machine_(machine) {
        patternValid_ = pattern_.Parse(pattern);
        char drive = machine.CurrentDrive();
        folder_ = machine.CurrentDirectory(drive);
    }

    // "[..]" and "[SUB]" for the folders, the matching files, "[-c-]" for
    // the drives: what a line-by-line listing shows.
    std::vector<std::string> Listing() const {
        std::vector<std::string> lines = Folders();
        for (const std::string& file : Files()) lines.push_back(file);
        for (const std::string& drive : Drives()) lines.push_back(drive);
        return lines;
    }

    std::vector<std::string> Folders() const { return Entries(true); }
    std::vector<std::string> Files() const { return Entries(false); }
    std::vector<std::string> Drives() const {
        std::vector<std::string> lines;
        for (char drive : machine_.Drives())
            lines.push_back(std::string("[-") + static_cast<char>(std::tolower(drive)) + "-]");
        return lines;
    }

    // A folder or drive line of the listing ("[SUB]", "[..]", "[-c-]") as
    // the name that goes there.
    static std::string NameOfLine(const std::string& line) {
        if (line.size() == 5 && line.compare(0, 2, "[-") == 0) return std::string(1, line[2]) + ":";
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') return line.substr(1, line.size() - 2);
        return line;
    }

    FileQuestion::Result Enter(const std::string& typed, std::string* detail) {
        if (typed == "..") {
            size_t slash = folder_.find_last_of('\\');
            if (slash != std::string::npos && folder_.size() > 3) folder_ = folder_.substr(0, slash == 2 ? 3 : slash);
            return FileQuestion::Result::Moved;
        }
        std::string path = typed;
        if (path.size() == 2 && path[1] == ':') path += "\\";
        if (!(path.size() >= 2 && path[1] == ':') && !(path.size() >= 1 && path[0] == '\\'))
            path = folder_ + (folder_.back() == '\\' ? "" : "\\") + path;
        else if (path.size() >= 1 && path[0] == '\\')
            path = folder_.substr(0, 2) + path;
        Resolved resolved;
        int status = machine_.Resolve(path, NameMatch::Win32, &resolved);
        if (status != kOk || !resolved.exists) {
            *detail = typed + "\nFile not found.\nPlease verify the correct filename was given.";
            return FileQuestion::Result::Refused;
        }
        if ((resolved.entry.attributes & kAttrDirectory) != 0 || resolved.isRoot) {
            folder_ = resolved.windowsPath;
            return FileQuestion::Result::Moved;
        }
        *detail = resolved.shortPath;
        return FileQuestion::Result::Chosen;
    }

    const std::string& folder() const { return folder_; }

private:
    std::vector<std::string> Entries(bool folders) const {
        std::vector<std::string> lines;
        Resolved resolved;
        std::vector<DirEntry> entries;
        if (machine_.Resolve(folder_, NameMatch::Win32, &resolved) != kOk ||
            machine_.List(resolved, &entries) != kOk)
            return lines;
        if (folders && !resolved.isRoot) lines.push_back("[..]");
        for (const DirEntry& entry : entries) {
            if ((entry.attributes & kAttrHidden) != 0) continue;
            bool folder = (entry.attributes & kAttrDirectory) != 0;
            if (folders && folder) lines.push_back("[" + entry.longName + "]");
            else if (!folders && !folder && patternValid_ && pattern_.Matches(entry.shortName))
                lines.push_back(entry.longName);
        }
        return lines;
    }

    Machine& machine_;
    dos::DosPattern pattern_;
    bool patternValid_ = false;
    std::string folder_;
};

// Runs the file-open dialog on the screen over `owner`: true with the
// chosen file's short full path in `path`, false when cancelled.
bool RunOpenFileDialog(HWND owner, const FileQuestion& question, OpenFolder& folder, std::string* path);

}  // namespace host

#endif
