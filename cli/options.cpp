/*
 * Turns the launcher's command line into a LaunchOptions, or into one line of error text, using
 * one CLI11 option table that also yields the help text and the list of long names. Configure
 * builds that table the same way for parsing, help and names, and CLI11 writes values straight
 * into the fields of the LaunchOptions it was given. After CLI11's own parse, ParseLaunchOptions
 * checks which options may stand together, lets the assume options settle the shared-file answer,
 * and sorts the leftover words into a mistyped option or the Windows command line. The helpers
 * below it stand alone: they read a screen size, join words and pick the prefix.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "cli/option_pairs.h"

namespace cli {

namespace {

// A value given by name: "--ui plain". The transform turns the name into the
// enum's number, which CLI11 then stores in the field.
template <typename Enum>
CLI::Validator Choice(std::vector<std::pair<std::string, Enum>> names) {
    // Holds the names as a person would read them, for the error text: three names become "win31,
    // winnt or win95", because the last one is joined with "or" and the others with a comma.
    std::string list;
    for (size_t i = 0; i < names.size(); i++) {
        if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
        list += names[i].first;
    }
    // The lambda captures names and list by value, since CLI11 calls it during the parse, long
    // after this function has returned.
    return CLI::Validator(
        [names, list](std::string& value) -> std::string {
            // The comparison is exact, so "--ui Plain" is refused, and so is a bare number.
            for (const auto& [name, choice] : names) {
                if (value == name) {
                    value = std::to_string(static_cast<int>(choice));
                    return {};
                }
            }
            // For CLI11 an empty string from a validator means the value is good, and a non-empty
            // one is the reason it is refused.
            return "unknown value \"" + value + "\" (" + list + ")";
        },
        "");
}

// The option table: one entry per option. The help text, the completion's
// names and the warning about options placed after the log path all come
// from here. A value option reads "--opt V" and "--opt=V"; a flag takes no
// value. A value that may be left out must be given with "=", or it would take
// the log path: declare it as a flag into a string, add_flag("--x{DEFAULT}",
// o.x, ...)->disable_flag_override(false), which gives DEFAULT for "--x" and
// V for "--x=V".
void DeclareOptions(CLI::App& app, LaunchOptions& o) {
    // The app keeps references to the fields of o, so o must live at least as long as the app
    // parses. No default is stored here: an empty prefix is what sends ChoosePrefix on to the
    // environment.
    app.add_option("--prefix", o.prefix, "the machine image (default $WINEPREFIX, else ~/.wine)")
        ->type_name("DIR");
    // TakeAll replaces the TakeLast default set in Configure; without it, a second --allow-drive
    // would push out the first.
    app.add_option("--allow-drive", o.allowedDrives,
                   "let drive_c or a dosdevices drive lead to DIR (or below it), outside the machine image; "
                   "may be given more than once")
        ->type_name("DIR")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--host", o.hostMode, "the Windows the program finds: win31, winnt or win95 (the default)")
        ->type_name("MODE")
        ->transform(Choice<host::HostMode>(
            {{"win31", host::HostMode::Win31}, {"winnt", host::HostMode::WinNT}, {"win95", host::HostMode::Win95}}));
    app.add_option("--ui", o.ui,
                   "terminal: the screen full-size in the terminal (the default when standard input and "
                   "output are terminals); window: the screen in a desktop window (the default on a desktop "
                   "when standard input is no terminal); plain: ask line by line; none: ask nobody")
        ->type_name("terminal|window|plain|none")
        ->transform(Choice<UiMode>({{"terminal", UiMode::Terminal},
                                    {"window", UiMode::Window},
                                    {"plain", UiMode::Plain},
                                    {"none", UiMode::None}}));
    // The result of ParseScreenSize can be ignored in this callback, because CLI11 runs the check
    // below first and calls back with a size that has passed it.
    app.add_option_function<std::string>(
           "--screen", [&o](const std::string& size) { ParseScreenSize(size, &o.screenWidth, &o.screenHeight); },
           "the screen's size in pixels (default 640x480; the terminal takes its own size)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& size) -> std::string {
                // These two are scratch values; the check just needs to know whether the text
                // parses, and the fields are filled by the callback above.
                int width = 0, height = 0;
                if (ParseScreenSize(size, &width, &height)) return {};
                return "bad screen size \"" + size + "\" (WxH, from " + std::to_string(kMinScreenWidth) + "x" +
                       std::to_string(kMinScreenHeight) + " to " + std::to_string(kMaxScreenWidth) + "x" +
                       std::to_string(kMaxScreenHeight) + ")";
            },
            ""));
    app.add_option("--answers", o.answersFile, "play the person from a file of scripted answers")->type_name("FILE");
    app.add_option("--screenshots", o.screenshotsDir,
                   "write a PNG picture of the screen into DIR whenever a dialog opens or a progress step shows")
        ->type_name("DIR");
    app.add_flag("--list", o.list,
                 "print the log's inventory and exit (and how many logged files are not on the disk)");
    app.add_flag("--all", o.all, "with --list: list the logged files that are not on the disk as well");
    app.add_flag("--find", o.find,
                 "list every installation log in the image: its Windows path, a tab, its title");
    app.add_flag("--json", o.json, "with --list or --find: print JSON for scripts instead");
    app.add_flag("-n,--dry-run", o.dryRun,
                 "run as always but change nothing in the image; say what would change");
    app.add_flag("--no-wait", o.noWait,
                 "do not wait the 250 ms of each progress step: a script's run goes as fast as it can");
    app.add_option("--report", o.reportFile,
                   "write what the run did to FILE: JSON Lines, one object per item, then the totals")
        ->type_name("FILE");
    // The assume options overwrite this field after the parse. RefusedCombination turns down
    // either of them beside --shared, so an explicit choice is not lost silently.
    app.add_option("--shared", o.shared,
                   "ask: ask whether to remove a shared file that no program uses any more (a silent "
                   "run removes it); remove or keep: decide it without asking, also in a silent run")
        ->type_name("ask|remove|keep")
        ->transform(Choice<SharedAnswer>(
            {{"ask", SharedAnswer::Ask}, {"remove", SharedAnswer::Remove}, {"keep", SharedAnswer::Keep}}));
    app.add_option("--journal", o.journalDir,
                   "keep the run's journal, what takes each change back, in DIR (default: a new directory "
                   "below $XDG_STATE_HOME/quarn-uninstall, else ~/.local/state/quarn-uninstall)")
        ->type_name("DIR");
    app.add_flag("-y,--assume-yes", o.assumeYes,
                 "answer every Yes/No question Yes without asking (\"Remove Shared File?\": as --shared remove)");
    app.add_flag("--assume-no", o.assumeNo,
                 "answer every Yes/No question No without asking (\"Remove Shared File?\": as --shared keep)");
    app.add_flag("--no-journal", o.noJournal, "keep no journal");
    app.add_option("--undo", o.undoDir,
                   "take the run of the journal DIR (or last: the image's newest) back, newest change first")
        ->type_name("DIR");
    app.add_option("--resume", o.resumeDir,
                   "finish the interrupted run of the journal DIR (or last: the image's newest) from its copy of "
                   "the log")
        ->type_name("DIR");
    app.add_flag("--history", o.history,
                 "list the journals kept for the prefix (for every image when neither --prefix nor $WINEPREFIX "
                 "names one), with their size");
    app.add_option("--forget", o.forgetDir,
                   "remove the journal DIR (asks first, unless -y or its run was undone)")
        ->type_name("DIR");
    // The check lets 0 through and refuses a negative number.
    app.add_option("--forget-older-than", o.forgetOlderThanDays,
                   "remove the journals that started more than DAYS days ago, of the prefix (of every image when "
                   "neither --prefix nor $WINEPREFIX names one); asks first, unless -y")
        ->type_name("DAYS")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--leftovers", o.leftoversDir,
                   "find what the uninstall run of the journal DIR (or last: the newest) left behind, and offer "
                   "it for removal; without anyone to ask, list it")
        ->type_name("DIR");
    app.add_flag("-q,--quiet", o.quiet, "say nothing on standard error but errors and questions: no summary line");
    // The "{-}" is the value stored when no file is named: -v or --trace alone puts "-" in
    // traceFile, and --trace=FILE puts FILE there. The field is then non-empty in both cases,
    // which is how ParseLaunchOptions knows that tracing is on.
    app.add_flag("-v{-},--trace{-}", o.traceFile,
                 "print everything a person would see on standard error (held back while the full-screen "
                 "terminal shows), or write it into FILE with --trace=FILE");
    // Help and version are ordinary flags here and do not stop the parse, so a bad option beside
    // --help is still reported as an error.
    app.add_flag("-h,--help", o.help, "show this text");
    app.add_flag("--version", o.version, "show the version");
}

constexpr const char* kUsageLine = "quarn-uninstall [OPTIONS] [--] [WINDOWS COMMAND LINE]";

constexpr const char* kDescription =
    "Undoes an installation from the INSTALL.LOG its installer wrote.\n"
    "\n"
    "Options come first. The Windows command line, from the first word that is not\n"
    "an option (or after --), is [/A[/S]] LOGPATH [TITLE]: /A uninstalls\n"
    "automatically, /S silently; LOGPATH is a Windows path, or a Linux path of a\n"
    "file inside the machine image.";

constexpr const char* kFooter =
    "Exit status: 0 everything asked was undone; 1 the log could not be opened or\n"
    "is invalid; 2 a bad option or machine image, or a Wine server holds the\n"
    "prefix; 3 a decision was declined because no one could be asked; 4 the\n"
    "scripted answers did not fit; 5 the person cancelled; 6 the pass ran but\n"
    "some item could not be undone (the report says which).";

constexpr size_t kHelpWidth = 80;
// Used twice: as the formatter's column width and, taken off kHelpWidth, as the room for option
// texts (80 - 24 = 56 characters). Both uses must share this value or lines would run past the
// width.
constexpr size_t kNameColumn = 24;

// Breaks a text into lines of at most `width` characters at spaces.
std::string Wrap(const std::string& text, size_t width) {
    // Fills each line greedily. With width 10, "aaaa bbbbb c" keeps the first two words together
    // (4 + 1 + 5 = 10) and moves "c" to a new line (10 + 1 + 1 = 12).
    std::string wrapped;
    size_t lineLength = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        // The test for a non-empty line keeps a word longer than the width from leaving a blank
        // line before it; such a word stays whole and overruns.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            wrapped += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += ' ';
            lineLength++;
        }
        wrapped += word;
        lineLength += word.size();
        // Steps over the space. After the last word this is one past the end of the text, which
        // ends the loop.
        start = end + 1;
    }
    return wrapped;
}

// The usage line first, then what the launcher does; option texts wrapped
// to the terminal's customary 80 columns.
class UsageFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override {
        return std::string("Usage: ") + kUsageLine + "\n\n" + kDescription + "\n";
    }
    // CLI11 prints the description ahead of the usage. It is empty here because make_usage already
    // carries that text, below the usage line.
    std::string make_description(const CLI::App*) const override { return {}; }
    std::string make_option_desc(const CLI::Option* option) const override {
        return Wrap(option->get_description(), kHelpWidth - kNameColumn);
    }
    // A flag with a value of its own reads "--trace[=FILE]".
    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        // The base class shows a flag's stored default in braces, so the trace option arrives with
        // "{-}" after each of its names. The loop cuts these out and leaves "-v,--trace", to which
        // "[=FILE]" is added once. That ending is fixed text, so another flag with a braced
        // default would show it too.
        std::string name = CLI::Formatter::make_option_name(option, positional);
        bool defaulted = false;
        for (size_t brace = name.find('{'); brace != std::string::npos; brace = name.find('{')) {
            // Without a closing brace the rest of the name is cut, so the loop still ends.
            const size_t close = name.find('}', brace);
            name.erase(brace, close == std::string::npos ? std::string::npos : close - brace + 1);
            defaulted = true;
        }
        return defaulted ? name + "[=FILE]" : name;
    }
};

// The order matters: CLI11's own help flag goes first, then the defaults are set, then the options
// are declared, and last come the changes to options that already exist.
void Configure(CLI::App& app, LaunchOptions& options) {
    app.name("quarn-uninstall");
    app.footer(kFooter);
    // A new CLI::App already owns -h and --help, and declaring them again in the table would
    // throw, so its own must be gone before DeclareOptions runs.
    app.set_help_flag();  // -h and --help are an entry of the table: main prints the text
    app.prefix_command();  // the first positional word and all after it are left over
    // An option copies these defaults when it is added, so they must be set before DeclareOptions.
    // With TakeLast a repeated option is no error: "--ui plain --ui none" means none.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // A flag takes no value ("--list=maybe" is an error, not a way to say no).
    app.option_defaults()->disable_flag_override();
    auto formatter = std::make_shared<UsageFormatter>();
    formatter->column_width(kNameColumn);
    app.formatter(formatter);
    DeclareOptions(app, options);
    // A list option ("--allow-drive A --allow-drive B") takes one value each
    // time, so that it never swallows the Windows command line behind it.
    for (CLI::Option* option : app.get_options()) {
        if (option->get_allow_extra_args()) option->allow_extra_args(false);
    }
    // --trace alone or --trace=FILE.
    app.get_option("--trace")->disable_flag_override(false);
}

// Gives the names in the order of the table, which decides ties in Closest. CLI11 stores them
// without dashes; short names are left out.
std::vector<std::string> LongNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    return names;
}

// Counts the insertions, deletions and replacements that turn a into b, keeping a single row of
// the usual table. After round i, row[j] is the distance between the first i letters of a and the
// first j of b. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the distance is 1.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++) row[j] = j;
    for (size_t i = 1; i <= a.size(); i++) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); j++) {
            // Saved before row[j] is overwritten, because the next column needs the previous
            // round's value as its diagonal.
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Tries three things in turn: the letter of a short option, an option the word begins with, and
// the nearest name by edit distance. An empty result means there is nothing to suggest.
std::string Closest(const std::vector<std::string>& names, const std::string& word) {
    std::string name = word.substr(0, word.find('='));
    // A short option ("-V") is closest to a long one of its letter ("--version").
    if (name.size() == 2 && name[0] == '-' && std::isalpha(static_cast<unsigned char>(name[1]))) {
        // The first name in table order with this letter wins, so "-s" gives "--screen". If no
        // name has the letter, the search goes on by distance.
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[1])));
        for (const std::string& candidate : names)
            if (candidate.size() > 2 && candidate[2] == letter) return candidate;
    }
    std::string best;
    size_t bestDistance = SIZE_MAX;
    for (const std::string& candidate : names) {
        size_t distance = EditDistance(name, candidate);
        // Strictly smaller, so that on a tie the option declared first is kept.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    // An option run together with more ("--undo-last") is that option.
    std::string begun;
    // The longest match wins: "--screenshotsx" begins with both "--screen" and "--screenshots",
    // and the latter is named.
    for (const std::string& candidate : names)
        if (candidate.size() > 2 && name.size() > candidate.size() && name.compare(0, candidate.size(), candidate) == 0 &&
            candidate.size() > begun.size())
            begun = candidate;
    // This comes before the distance limit because a long tail would fail it: "--undo-last" is 5
    // edits from "--undo", while its 11 characters allow 11 / 3 = 3.
    if (!begun.empty()) return begun;
    // A name far from every option was no slip of the keys: none is named.
    return bestDistance <= std::max<size_t>(2, name.size() / 3) ? best : std::string();
}

// "--ui" or "--ui=none" or "-h": a word of the Windows command line that the
// person probably meant for the launcher.
bool LooksLikeOption(const std::vector<std::string>& names, const std::string& word) {
    // Tested by itself because names holds long names alone. Other short options, such as -y,
    // bring no warning.
    if (word == "-h") return true;
    std::string name = word.substr(0, word.find('='));
    return std::find(names.begin(), names.end(), name) != names.end();
}

// CLI11 says "--prefix: 1 required DIR missing"; one line in our words.
std::string Explain(const CLI::ParseError& failure) {
    std::string message = failure.what();
    // CLI11 uses this one type both for a flag given a value and for an option lacking one, so the
    // wording of the message has to tell them apart.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&failure) != nullptr) {
        const std::string override = " was given a disallowed flag override";
        size_t flag = message.find(override);
        if (flag != std::string::npos) {
            std::string name = message.substr(0, flag);
            // The name may come without dashes: "list" becomes "option --list takes no value".
            return "option " + (name.rfind("-", 0) == 0 ? name : "--" + name) + " takes no value";
        }
        size_t colon = message.find(':');
        if (colon != std::string::npos) return "option " + message.substr(0, colon) + " needs a value";
    }
    // Other failures, such as a refused value, keep CLI11's text. Line breaks become spaces so
    // that the error stays on one line.
    std::replace(message.begin(), message.end(), '\n', ' ');
    return message;
}

}  // namespace

// On false, error holds one line and options may already be partly filled. The given and warnings
// lists are appended to and not cleared, so each call needs a fresh LaunchOptions.
bool ParseLaunchOptions(const std::vector<std::string>& arguments, LaunchOptions* options,
                        std::string* error) {
    CLI::App app;
    Configure(app, *options);
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // CLI11 takes them from the back
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& failure) {
        *error = Explain(failure) + "; see --help";
        return false;
    }

    options->trace = !options->traceFile.empty();
    // Records the first long name even when the short one was typed, so -y counts as
    // "--assume-yes". RefusedCombination compares these exact strings, so the first long name in
    // the table must match the one in its lists.
    for (const CLI::Option* option : app.get_options())
        if (option->count() > 0 && !option->get_lnames().empty()) options->given.push_back("--" + option->get_lnames()[0]);
    // Must come before the two assignments to shared below, which would otherwise hide a clash
    // such as "--shared keep --assume-yes".
    if (std::string refused = RefusedCombination(options->given); !refused.empty()) {
        *error = refused + "; see --help";
        return false;
    }
    if (options->assumeYes) options->shared = SharedAnswer::Remove;
    if (options->assumeNo) options->shared = SharedAnswer::Keep;
    std::vector<std::string> rest = app.remaining();
    bool afterMark = !rest.empty() && rest.front() == "--";
    // Unknown options stay in front of what is left, as do the words after "--".
    if (!afterMark && !rest.empty() && rest.front().size() > 1 && rest.front()[0] == '-') {
        // A lone "-" does not get here, since the test asks for at least two characters; it goes
        // on as a Windows word. Just the first leftover word is tested, so a dash later in the
        // title is no error.
        const std::string closest = Closest(LongNames(app), rest.front());
        *error = "unknown option " + rest.front() + (closest.empty() ? "" : " (the closest is " + closest + ")") +
                 "; see --help";
        return false;
    }
    // The mark itself is no part of the Windows command line. Just the first one goes; a second
    // "--" stays as a word.
    if (afterMark) rest.erase(rest.begin());
    options->windowsWords = rest;
    // With "--" the person has said where the Windows command line starts, so nothing in it is
    // questioned. Without it, "LOGPATH --list" still parses with both words kept, but brings a
    // warning about the second.
    if (!afterMark) {
        const std::vector<std::string> names = LongNames(app);
        for (const std::string& word : rest) {
            if (LooksLikeOption(names, word))
                options->warnings.push_back(word + " is taken as part of the Windows command line (its title), "
                                                   "not as an option: options go first");
        }
    }
    return true;
}

// Writes width and height on success alone, so the caller's values survive a bad text.
bool ParseScreenSize(const std::string& text, int* width, int* height) {
    size_t x = text.find('x');
    // Wants one to four characters on each side of the first x: "640x480" has 3 and 7 - 3 - 1 = 3.
    // The cap also keeps the numbers at 9999 or below, well within an int.
    if (x == std::string::npos || x == 0 || x > 4 || text.size() - x - 1 == 0 || text.size() - x - 1 > 4) return false;
    // Refuses signs, spaces and a second x, as in "64x48x2", which atoi would otherwise pass over
    // quietly.
    for (size_t i = 0; i < text.size(); i++) {
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    }
    // The first atoi stops at the x by itself; the second starts just behind it.
    int w = std::atoi(text.c_str()), h = std::atoi(text.c_str() + x + 1);
    // The limits themselves are allowed sizes.
    if (w < kMinScreenWidth || w > kMaxScreenWidth || h < kMinScreenHeight || h > kMaxScreenHeight) return false;
    *width = w;
    *height = h;
    return true;
}

// Adds no quotes, so a word that holds a space can no longer be told from two words. Empty words
// at the front leave no space behind.
std::string JoinWords(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += word;
    }
    return line;
}

// The option wins over $WINEPREFIX, which wins over the home directory. Nothing here checks that
// the directory exists.
std::string ChoosePrefix(const LaunchOptions& options) {
    if (!options.prefix.empty()) return options.prefix;
    const char* fromEnvironment = std::getenv("WINEPREFIX");
    // A variable that is set but empty counts as not set.
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    const char* home = std::getenv("HOME");
    // Without HOME the result is "/.wine", at the root of the file system.
    return std::string(home != nullptr ? home : "") + "/.wine";
}

// The options object is there just because the table needs fields to bind to; nothing is parsed
// into it.
std::string UsageText() {
    CLI::App app;
    LaunchOptions unused;
    Configure(app, unused);
    return app.help();
}

// Reads the names from the same table as the parser, so an option added in DeclareOptions shows up
// here without further change.
std::vector<std::string> OptionNames() {
    CLI::App app;
    LaunchOptions unused;
    Configure(app, unused);
    return LongNames(app);
}

}  // namespace cli
