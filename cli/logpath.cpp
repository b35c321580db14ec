#include "cli/logpath.h"

#include <cctype>
#include <filesystem>


namespace cli {

namespace {

bool StartsWithFolded(const std::string& word, size_t at, const char* flag) {
    return word.size() >= at + 2 && word[at] == flag[0] &&
           std::toupper(static_cast<unsigned char>(word[at + 1])) == flag[1];
}

// What the program's command line takes as its flags: "/A", then "/S"
// directly after it (or alone), in any case. Returns where the log path begins.
size_t AfterFlags(const std::string& word) {
    size_t at = 0;
    if (StartsWithFolded(word, at, "/A")) at += 2;
    if (StartsWithFolded(word, at, "/S")) at += 2;
    return at;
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
// image names the file there; so does a relative Linux path of a file in
// the image ("drive_c/APP/INSTALL.LOG" typed in the prefix), which would
// otherwise be read as a Windows path below the current directory of C:.
bool InImageWorkingDirectory(const host::Machine& machine, std::string* word) {
    const bool hasSlash = word->find('/') != std::string::npos;
    if (word->empty() || word->find_first_of(hasSlash ? "\\:" : "\\: ") != std::string::npos || (*word)[0] == '/')
        return false;
    std::error_code failed;
    std::filesystem::path here = std::filesystem::current_path(failed);
    const std::filesystem::path linuxPath = (here / *word).lexically_normal();
    if (hasSlash && !std::filesystem::is_regular_file(linuxPath, failed)) return false;
    std::string windowsPath;
    if (failed || !machine.WindowsPathOf(linuxPath.string(), &windowsPath)) return false;
    host::Resolved resolved;
    if (machine.Resolve(windowsPath, host::NameMatch::Win32, &resolved) != host::kOk) return false;
    *word = resolved.shortPath;
    return true;
}

// "img/drive_c/APP/INSTALL.LOG" or "INSTALL.LOG": a relative path with no
// Windows separator or drive that names a file in the working directory is
// read as "./" with it would be.
bool NamesFileHere(const std::string& word) {
    if (word.empty() || word[0] == '/' || word[0] == '~' || word.find_first_of("\\:") != std::string::npos)
        return false;
    std::error_code failed;
    return std::filesystem::is_regular_file(std::filesystem::current_path(failed) / word, failed) && !failed;
}

bool ReadsAsLinuxPath(const std::string& word) { return LooksLikeLinuxPath(word) || NamesFileHere(word); }

}  // namespace

bool IsFlagsWord(const std::string& word) {
    if (!StartsWithFolded(word, 0, "/A") && !StartsWithFolded(word, 0, "/S")) return false;
    if (word.size() == 2 || word[2] == '/') return true;
    return word.size() >= 4 && std::isalpha(static_cast<unsigned char>(word[2])) && word[3] == ':';
}

bool LooksLikeLinuxPath(const std::string& word) {
    if (word.rfind("./", 0) == 0 || word.rfind("../", 0) == 0 || word.rfind("~/", 0) == 0) return true;
    if (IsFlagsWord(word)) return false;
    return word.size() > 1 && word[0] == '/' && word.find('/', 1) != std::string::npos;
}

std::string PrefixHoldingLog(const std::vector<std::string>& words) {
    size_t index = !words.empty() && IsFlagsWord(words.front()) ? 1 : 0;
    if (index >= words.size() || !ReadsAsLinuxPath(words[index])) return "";
    std::error_code failed;
    std::filesystem::path log = std::filesystem::absolute(words[index], failed).lexically_normal();
    if (failed || !std::filesystem::is_regular_file(log, failed)) return "";
    for (std::filesystem::path folder = log.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
        if (std::filesystem::is_directory(folder / "drive_c", failed) &&
            std::filesystem::is_regular_file(folder / "system.reg", failed))
            return folder.string();
    }
    return "";
}

bool ConvertLogPath(const host::Machine& machine, std::vector<std::string>* words, std::string* error) {
    // The log path follows the flags at once ("/A/SC:\APP\INSTALL.LOG") or
    // is the next word; only the first word holds flags, as the program reads it.
    size_t index = 0;
    if (!words->empty() && IsFlagsWord(words->front())) {
        if (AfterFlags(words->front()) < words->front().size()) return true;
        index = 1;
    }
    if (index >= words->size()) return true;
    if (ShortenSpacedWindowsPath(machine, &(*words)[index]) || InImageWorkingDirectory(machine, &(*words)[index]))
        return true;
    if (!ReadsAsLinuxPath((*words)[index])) return true;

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
