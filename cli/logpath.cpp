#include "cli/logpath.h"

#include <cctype>
#include <filesystem>


namespace cli {

namespace {

bool IsOptionWord(const std::string& word) {
    std::string upper;
    for (char c : word) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "/A" || upper == "/S" || upper == "/A/S";
}

// "C:\Program Files\App\INSTALL.LOG", given as one word: the program's
// command line would end the path at the first space, so it gets the short
// form of an existing file. A word that is no such file (the path and a title
// in one word) stays as it is.
bool ShortenSpacedWindowsPath(const host::Machine& machine, std::string* word) {
    if (word->find(' ') == std::string::npos || word->find('/') != std::string::npos) return false;
    host::Resolved resolved;
    if (machine.Resolve(*word, host::NameMatch::Win32, &resolved) != host::kOk || !resolved.exists) return false;
    *word = resolved.shortPath;
    return true;
}

// A bare file name ("INSTALL.LOG") typed in a working directory inside the
// image names the file there.
bool InImageWorkingDirectory(const host::Machine& machine, std::string* word) {
    if (word->empty() || word->find_first_of("\\/: ") != std::string::npos) return false;
    std::error_code failed;
    std::filesystem::path here = std::filesystem::current_path(failed);
    std::string windowsPath;
    if (failed || !machine.WindowsPathOf((here / *word).lexically_normal().string(), &windowsPath)) return false;
    host::Resolved resolved;
    if (machine.Resolve(windowsPath, host::NameMatch::Win32, &resolved) != host::kOk) return false;
    *word = resolved.shortPath;
    return true;
}

}  // namespace

bool LooksLikeLinuxPath(const std::string& word) {
    if (word.rfind("./", 0) == 0 || word.rfind("../", 0) == 0 || word.rfind("~/", 0) == 0) return true;
    return word.size() > 1 && word[0] == '/' && word.find('/', 1) != std::string::npos;
}

bool ConvertLogPath(const host::Machine& machine, std::vector<std::string>* words, std::string* error) {
    size_t index = 0;
    while (index < words->size() && IsOptionWord((*words)[index])) index++;
    if (index >= words->size()) return true;
    if (ShortenSpacedWindowsPath(machine, &(*words)[index]) || InImageWorkingDirectory(machine, &(*words)[index]))
        return true;
    if (!LooksLikeLinuxPath((*words)[index])) return true;

    const std::string& word = (*words)[index];
    std::error_code ignored;
    std::filesystem::path linuxPath = std::filesystem::absolute(word, ignored).lexically_normal();
    std::string windowsPath;
    if (!machine.WindowsPathOf(linuxPath.string(), &windowsPath)) {
        *error = "the log " + word + " lies outside the machine image " + machine.prefix();
        return false;
    }
    host::Resolved resolved;
    if (machine.Resolve(windowsPath, host::NameMatch::Win32, &resolved) != host::kOk) {
        *error = "the log " + word + " is not on the machine image's drives";
        return false;
    }
    (*words)[index] = resolved.shortPath;
    return true;
}

}  // namespace cli
