// The launcher's options: quarn-uninstall [OPTIONS] [--] [WINDOWS COMMAND LINE]
#ifndef QUARN_CLI_OPTIONS_H
#define QUARN_CLI_OPTIONS_H

#include <string>
#include <vector>

#include "host/machine/machine.h"

namespace cli {

enum class UiMode { Default, Terminal, Window, Plain, None };
// The answer to "Remove Shared File?" when it is not asked on the screen.
enum class SharedAnswer { Ask, Remove, Keep };

// What the command line asked for. Each field is filled by its entry in
// DeclareOptions (options.cpp); a new option is a new field and a new entry.
struct LaunchOptions {
    std::string prefix;  // empty: $WINEPREFIX, else ~/.wine
    std::vector<std::string> allowedDrives;  // directories outside the image a drive may lead to
    host::HostMode hostMode = host::HostMode::Win95;
    UiMode ui = UiMode::Default;
    std::string answersFile;
    std::string screenshotsDir;  // empty: no pictures
    int screenWidth = 0, screenHeight = 0;  // --screen WxH; 0: the default size
    bool list = false;
    bool find = false;           // list the image's installation logs
    bool dryRun = false;         // change nothing, say what would change
    bool all = false;            // --list: the logged files not on the disk as well
    bool json = false;           // --list, --find: one JSON text for scripts
    bool quiet = false;          // no summary line
    bool noWait = false;         // progress steps do not wait for the timer
    std::string reportFile;      // empty: no report
    SharedAnswer shared = SharedAnswer::Ask;
    std::string journalDir;      // empty: a new directory below the default place
    bool noJournal = false;
    std::string undoDir;         // take this journal's run back ("last": the image's newest)
    std::string resumeDir;       // finish this journal's run ("last": the image's newest)
    std::string forgetDir;       // remove this journal
    double forgetOlderThanDays = -1;  // remove the journals older than this (-1: not asked)
    bool history = false;        // list the prefix's journals
    std::string leftoversDir;    // offer what this journal's run left behind ("last": the newest)
    bool trace = false;
    std::string traceFile;  // where the trace goes: "-" standard error (--trace), else --trace=FILE
    bool assumeYes = false;      // every Yes/No question answered Yes without asking
    bool assumeNo = false;       // ... No
    bool help = false;
    bool version = false;
    std::vector<std::string> given;         // the long names of the options given ("--host"), in table order
    std::vector<std::string> windowsWords;  // the Windows command line, word by word
    std::vector<std::string> warnings;      // to be said on standard error, one line each
};

// Options first, then the Windows command line from the first word that is
// not an option (or after "--"). False with a one-line message in `error`
// for an unknown option, a missing or bad value.
bool ParseLaunchOptions(const std::vector<std::string>& arguments, LaunchOptions* options,
                        std::string* error);

// The Windows command line: its words joined by single spaces.
std::string JoinWords(const std::vector<std::string>& words);

// The smallest and the largest screen --screen takes.
constexpr int kMinScreenWidth = 640, kMinScreenHeight = 480;
constexpr int kMaxScreenWidth = 4096, kMaxScreenHeight = 4096;

// "WxH" as a width and a height within those bounds; false for anything else.
bool ParseScreenSize(const std::string& text, int* width, int* height);

// The prefix to use: the option, else $WINEPREFIX, else ~/.wine.
std::string ChoosePrefix(const LaunchOptions& options);

// The --help text, made from the option table.
std::string UsageText();

// Every option's long name ("--prefix", ...), in the table's order.
std::vector<std::string> OptionNames();

}  // namespace cli

#endif
