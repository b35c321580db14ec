#include "cli/logpath.h"

#include <cctype>
#include <filesystem>

namespace cli {

namespace {

bool HasOption(const std::string& text, size_t at, char letter) {
    return at + 1 < text.size() && text[at] == '/' &&
           std::toupper(static_cast<unsigned char>(text[at + 1])) == letter;
}

}  // namespace

bool LooksLikeLinuxPath(const std::string& word) {
    if (word.rfind("./", 0) == 0 || word.rfind("../", 0) == 0 || word.rfind("~/", 0) == 0) return true;
    return word.size() > 1 && word[0] == '/' && word.find('/', 1) != std::string::npos;
}

bool ConvertLogPath(const host::Machine& machine, std::string* commandLine, std::string* error) {
    // The same positions the program reads: /A, then /S, then spaces.
    size_t start = 0;
    if (HasOption(*commandLine, start, 'A')) start += 2;
    if (HasOption(*commandLine, start, 'S')) start += 2;
    while (start < commandLine->size() && (*commandLine)[start] == ' ') start++;
    size_t end = commandLine->find(' ', start);
    if (end == std::string::npos) end = commandLine->size();
    std::string word = commandLine->substr(start, end - start);
    if (!LooksLikeLinuxPath(word)) return true;

    std::error_code ignored;
    std::filesystem::path linuxPath = std::filesystem::absolute(word, ignored).lexically_normal();
    std::string windowsPath;
    if (!machine.WindowsPathOf(linuxPath.string(), &windowsPath)) {
        *error = "the log " + word + " lies outside the machine image " + machine.prefix();
        return false;
    }
    commandLine->replace(start, end - start, windowsPath);
    return true;
}

}  // namespace cli
