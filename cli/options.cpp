#include "cli/options.h"

#include <cstdlib>

namespace cli {

namespace {

bool TakeValue(const std::vector<std::string>& arguments, size_t* index, const std::string& option,
               std::string* value, std::string* error) {
    if (*index + 1 >= arguments.size()) {
        *error = "option " + option + " needs a value";
        return false;
    }
    *value = arguments[++*index];
    return true;
}

}  // namespace

bool ParseLaunchOptions(const std::vector<std::string>& arguments, LaunchOptions* options,
                        std::string* error) {
    size_t index = 0;
    for (; index < arguments.size(); index++) {
        const std::string& argument = arguments[index];
        std::string value;
        if (argument == "--") {
            index++;
            break;
        }
        if (argument.rfind("--", 0) != 0) break;  // the Windows command line begins here
        if (argument == "--prefix") {
            if (!TakeValue(arguments, &index, argument, &options->prefix, error)) return false;
        } else if (argument == "--host") {
            if (!TakeValue(arguments, &index, argument, &value, error)) return false;
            if (!host::ParseProfile(value, &options->profile)) {
                *error = "unknown host \"" + value + "\" (win31, winnt or win95)";
                return false;
            }
        } else if (argument == "--ui") {
            if (!TakeValue(arguments, &index, argument, &value, error)) return false;
            if (value == "terminal") options->ui = UiMode::Terminal;
            else if (value == "plain") options->ui = UiMode::Plain;
            else if (value == "none") options->ui = UiMode::None;
            else {
                *error = "unknown interface \"" + value + "\" (terminal, plain or none)";
                return false;
            }
        } else if (argument == "--answers") {
            if (!TakeValue(arguments, &index, argument, &options->answersFile, error)) return false;
        } else if (argument == "--screenshots") {
            if (!TakeValue(arguments, &index, argument, &options->screenshotsDir, error)) return false;
        } else if (argument == "--list") {
            options->list = true;
        } else if (argument == "--trace") {
            options->trace = true;
        } else if (argument == "--help") {
            options->help = true;
        } else if (argument == "--version") {
            options->version = true;
        } else {
            *error = "unknown option " + argument;
            return false;
        }
    }
    options->windowsWords.assign(arguments.begin() + static_cast<long>(index), arguments.end());
    return true;
}

std::string JoinWords(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += word;
    }
    return line;
}

std::string ChoosePrefix(const LaunchOptions& options) {
    if (!options.prefix.empty()) return options.prefix;
    const char* fromEnvironment = std::getenv("WINEPREFIX");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.wine";
}

const char* UsageText() {
    return "Usage: quarn-uninstall [OPTIONS] [--] [WINDOWS COMMAND LINE]\n"
           "Undoes an installation from the INSTALL.LOG its installer wrote.\n"
           "\n"
           "The Windows command line is [/A[/S]] LOGPATH [TITLE]: /A uninstalls\n"
           "automatically, /S silently; LOGPATH is a Windows path, or a Linux path of\n"
           "a file inside the machine image.\n"
           "\n"
           "Options:\n"
           "  --prefix DIR       the machine image (default $WINEPREFIX, else ~/.wine)\n"
           "  --host PROFILE     win31, winnt or win95 (default win95)\n"
           "  --ui terminal|plain|none\n"
           "                     show the screen full-size in the terminal (the default\n"
           "                     when standard input and output are terminals), ask line\n"
           "                     by line, or ask nobody\n"
           "  --answers FILE     play the person from a file of scripted answers\n"
           "  --screenshots DIR  write a PNG picture of the screen into DIR whenever a\n"
           "                     dialog opens or a progress step shows\n"
           "  --list             print the log's inventory and exit\n"
           "  --trace            print everything a person would see on standard error\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "\n"
           "Exit status: the program's own (0), 1 when --list cannot read the log,\n"
           "2 for a bad option or machine image, 3 when a decision was declined\n"
           "because no one could be asked, 4 when scripted answers did not fit.\n";
}

}  // namespace cli
