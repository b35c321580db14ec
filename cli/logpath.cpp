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

}  // namespace

bool LooksLikeLinuxPath(const std::string& word) {
    if (word.rfind("./", 0) == 0 || word.rfind("../", 0) == 0 || word.rfind("~/", 0) == 0) return true;
    return word.size() > 1 && word[0] == '/' && word.find('/', 1) != std::string::npos;
}

bool ConvertLogPath(const host::Machine& machine, std::vector<std::string>* words, std::string* error) {
    size_t index = 0;
    while (index < words->size() && IsOptionWord((*words)[index])) index++;
    if (index >= words->size() || !LooksLikeLinuxPath((*words)[index])) return true;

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
