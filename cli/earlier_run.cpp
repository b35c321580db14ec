/*
 * Turns the choices of a run into journal lines, reads them back, and makes the options of an undo
 * or resume agree with them. The journal's text and the options given now are both brought to a
 * RunDecisions with sorted drives, so plain equality tells whether they match. ReadEarlierRun has
 * to succeed before TakeEarlierRun is called, because the latter relies on the host mode and the
 * shared answer having been checked there.
 */
#include "cli/earlier_run.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/journal_files.h"
#include "cli/journal_read.h"
#include "cli/journal_record.h"
#include "host/machine/disk.h"

namespace cli {

namespace {

// These words are the journal's format: ReadEarlierRun accepts no others and TakeEarlierRun maps
// them back, so a new answer has to be added in all three places.
const char* SharedName(SharedAnswer answer) {
    switch (answer) {
    case SharedAnswer::Remove: return "remove";
    case SharedAnswer::Keep: return "keep";
    default: return "ask";
    }
}

// Works on the text alone once the path is absolute: "/mnt/d/../e" becomes "/mnt/e" without a look
// at the disk, and links stay as they are.
std::string Absolute(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

// The options that mean something to an undo, and to a resume; every other
// one is refused there.
const std::vector<std::string> kWithUndo = {"--prefix", "--allow-drive", "--host",  "--dry-run",
                                            "--report", "--quiet",       "--undo"};
const std::vector<std::string> kNotWithResume = {"--list", "--find", "--history", "--undo"};

// Undo has a list of what it accepts, resume a list of what it refuses, so an option in neither
// list is refused with --undo and accepted with --resume.
bool Allowed(const std::string& name, bool undo) {
    if (undo) return std::find(kWithUndo.begin(), kWithUndo.end(), name) != kWithUndo.end();
    return std::find(kNotWithResume.begin(), kNotWithResume.end(), name) == kNotWithResume.end();
}

// Tells an option that was typed from one left at its default, which the value alone cannot show.
bool Given(const LaunchOptions& options, const std::string& name) {
    return std::find(options.given.begin(), options.given.end(), name) != options.given.end();
}

}  // namespace

RunDecisions DecisionsOf(const LaunchOptions& options) {
    RunDecisions decisions;
    decisions.shared = SharedName(options.shared);
    for (const std::string& drive : options.allowedDrives) decisions.allowedDrives.push_back(Absolute(drive));
    // The order of the options does not count: drives given as /b, /a compare equal to /a, /b.
    std::sort(decisions.allowedDrives.begin(), decisions.allowedDrives.end());
    return decisions;
}

std::string DescribeDecisions(const RunDecisions& decisions) {
    std::string text = "shared=" + decisions.shared + "\n";
    for (const std::string& drive : decisions.allowedDrives) text += "allow-drive=" + Escape(drive) + "\n";
    return text;
}

// Keys it does not know are passed over, and a repeated key takes its last value, except
// allow-drive, which adds one drive for each line. A journal without a shared line counts as
// "ask".
bool ReadEarlierRun(const std::string& directory, EarlierRun* run, std::string* error) {
    std::string description, why;
    if (!ReadJournalFile(directory + "/run", kLargestRunDescription, &description, &why)) {
        *error = "no journal of a run in " + directory + " (" + why + ")";
        return false;
    }
    *run = EarlierRun();
    std::istringstream lines(description);
    for (std::string line; std::getline(lines, line);) {
        // Split at the first sign only, so a value may hold "=" itself.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = Unescape(line.substr(equals + 1));
        if (key == "prefix") run->prefix = value;
        else if (key == "profile") run->hostMode = value;
        else if (key == "command") run->commandLine = value;
        else if (key == "log") run->log = value;
        else if (key == "shared") run->decisions.shared = value;
        else if (key == "allow-drive") run->decisions.allowedDrives.push_back(value);
    }
    std::sort(run->decisions.allowedDrives.begin(), run->decisions.allowedDrives.end());
    host::HostMode mode;
    // TakeEarlierRun parses the host mode again without looking at the result, so a bad one must
    // be stopped here. A relative prefix would depend on the directory the undo is started from.
    if (run->prefix.empty() || run->prefix[0] != '/' || !host::ParseHostMode(run->hostMode, &mode) ||
        (run->decisions.shared != "ask" && run->decisions.shared != "remove" && run->decisions.shared != "keep")) {
        *error = "the journal " + directory + " does not say which image and host its run had";
        return false;
    }
    return true;
}

// The checks run from the general to the particular and stop at the first refusal. By then the
// prefix may already be replaced, while host mode, shared answer and drives are set only after the
// last check.
bool TakeEarlierRun(const EarlierRun& run, LaunchOptions* options, std::string* error) {
    const bool undo = !options->undoDir.empty();
    const std::string what = undo ? "--undo" : "--resume";
    const std::string& directory = undo ? options->undoDir : options->resumeDir;
    for (const std::string& name : options->given) {
        if (!Allowed(name, undo)) {
            *error = name + " does nothing with " + what + "; leave it out";
            return false;
        }
    }
    if (!options->windowsWords.empty()) {
        *error = std::string(what) + " takes no Windows command line: " +
                 (undo ? "the run is taken back as the journal recorded it"
                       : "the run goes on with the command line the journal recorded");
        return false;
    }
    // The journal's image, and no other.
    if (!options->prefix.empty()) {
        // Links are resolved on both sides, so a --prefix that reaches the same image through a
        // link is accepted. If the recorded path no longer resolves, its text is compared instead.
        const std::string named = host::disk::RealPath(options->prefix);
        const std::string recorded = host::disk::RealPath(run.prefix);
        if (named.empty() || named != (recorded.empty() ? run.prefix : recorded)) {
            *error = "the journal " + directory + " is of the machine image " + run.prefix + ", not of " +
                     options->prefix + "; it is only ever taken back or resumed there";
            return false;
        }
    }
    options->prefix = run.prefix;
    const RunDecisions given = DecisionsOf(*options);
    host::HostMode mode;
    host::ParseHostMode(run.hostMode, &mode);
    if (Given(*options, "--host") && options->hostMode != mode) {
        *error = "the run of " + directory + " had --host " + run.hostMode + ", which " + what +
                 " keeps; leave --host out";
        return false;
    }
    // Only a resume gets this far with one of these, since the loop over the given options refuses
    // them for an undo. The resulting answer is compared, not the spelling.
    for (const char* answer : {"--shared", "--assume-yes", "--assume-no"}) {
        if (Given(*options, answer) && given.shared != run.decisions.shared) {
            *error = "the run of " + directory + " had --shared " + run.decisions.shared + ", which " + what +
                     " keeps; leave " + answer + " out";
            return false;
        }
    }
    // The whole lists must match: naming one of two recorded drives is refused, while naming none
    // takes both.
    if (Given(*options, "--allow-drive") && given.allowedDrives != run.decisions.allowedDrives) {
        *error = "the run of " + directory + " was allowed other drives (--allow-drive), which " + what +
                 " keeps; leave --allow-drive out";
        return false;
    }
    options->hostMode = mode;
    options->shared = run.decisions.shared == "keep"     ? SharedAnswer::Keep
                      : run.decisions.shared == "remove" ? SharedAnswer::Remove
                                                         : SharedAnswer::Ask;
    options->allowedDrives = run.decisions.allowedDrives;
    return true;
}

}  // namespace cli
