// The launcher's options: quarn-uninstall [OPTIONS] [--] [WINDOWS COMMAND LINE]
#ifndef QUARN_CLI_OPTIONS_H
#define QUARN_CLI_OPTIONS_H

#include <string>
#include <vector>

#include "host/machine/machine.h"

namespace cli {

enum class UiMode { Default, Terminal, Plain, None };

struct LaunchOptions {
    std::string prefix;  // empty: $WINEPREFIX, else ~/.wine
    host::Profile profile = host::Profile::Win95;
    UiMode ui = UiMode::Default;
    std::string answersFile;
    std::string screenshotsDir;  // empty: no pictures
    bool list = false;
    bool trace = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> windowsWords;  // the Windows command line, word by word
};

// False with a message in `error` for an unknown option or a missing value.
bool ParseLaunchOptions(const std::vector<std::string>& arguments, LaunchOptions* options,
                        std::string* error);

// The Windows command line: its words joined by single spaces.
std::string JoinWords(const std::vector<std::string>& words);

// The prefix to use: the option, else $WINEPREFIX, else ~/.wine.
std::string ChoosePrefix(const LaunchOptions& options);

const char* UsageText();

}  // namespace cli

#endif
