/*
 * Puts into words why a log could not be used, from its Windows path and the kind of problem.
 * ExplainLogProblem resolves the path and returns at the first cause that fits, so the order of
 * its checks matters. When the path fails to resolve for a reason other than its drive,
 * ExplainMissingDirectory resolves the directories one at a time to name the one at fault. Only an
 * invalid log can get a second line, the hint about line ends.
 */
#include "cli/logproblem.h"

#include <unistd.h>

namespace cli {

namespace {

// The directories of a Windows path one by one: "C:\A\B\F" gives "C:\A", "C:\A\B".
std::vector<std::string> DirectoriesOf(const std::string& fullPath) {
    std::vector<std::string> directories;
    // The search for an end begins after the drive's own backslash, so the root is not listed, and
    // neither is the last name. "C:\F" gives an empty list.
    size_t start = fullPath.find('\\');
    if (start == std::string::npos) return directories;
    for (size_t next = fullPath.find('\\', start + 1); next != std::string::npos;
         next = fullPath.find('\\', next + 1))
        directories.push_back(fullPath.substr(0, next));
    return directories;
}

// The first directory on the way to a path that is not there.
std::string ExplainMissingDirectory(const host::Machine& machine, const std::string& windowsPath,
                                    const std::string& fullPath) {
    for (const std::string& directory : DirectoriesOf(fullPath)) {
        host::Resolved resolved;
        int found = machine.Resolve(directory, host::NameMatch::Win32, &resolved);
        // A directory that is there is passed over, so the message names the outermost one that
        // blocks the way.
        if (found == host::kOk && resolved.exists && (resolved.entry.attributes & host::kAttrDirectory) != 0) continue;
        std::string where = resolved.hostPath.empty() ? "" : " (" + resolved.hostPath + ")";
        const char* what = found != host::kOk || !resolved.exists ? " does not exist"
                           : resolved.entry.isLink ? " is a link, which is never followed on the way to a file"
                                                   : " is a file";
        return windowsPath + " is not there: its directory " + directory + where + what;
    }
    // Reached when no listed directory is at fault, or when the full path gave none to check.
    return windowsPath + " cannot be found in the machine image " + machine.prefix();
}

}  // namespace

std::vector<std::string> ExplainLogProblem(const host::Machine& machine, const std::string& windowsPath,
                                           LogProblem problem) {
    std::vector<std::string> lines;
    if (problem == LogProblem::None) return lines;
    host::Resolved resolved;
    int found = machine.Resolve(windowsPath, host::NameMatch::Win32, &resolved);
    // Has to come before the general failure below, which would look for a missing directory on a
    // drive the image does not have.
    if (found == host::kErrAccessDenied) {
        lines.push_back(windowsPath + " is not on a drive of the machine image " + machine.prefix() +
                        " (or names a device)");
        return lines;
    }
    if (found != host::kOk) {
        lines.push_back(ExplainMissingDirectory(machine, windowsPath, resolved.fullPath));
        return lines;
    }
    std::string named = windowsPath + " is " + resolved.hostPath;
    // Resolve also succeeds when just the last name is missing, and still gives the Linux path
    // where the file would be.
    if (!resolved.exists) {
        lines.push_back(named + ", which does not exist");
        return lines;
    }
    if ((resolved.entry.attributes & host::kAttrDirectory) != 0) {
        lines.push_back(named + ", which is a directory");
        return lines;
    }
    // Asked before the general "cannot be read", which would hide that a link is the cause. An
    // invalid log was opened, so a link to it goes on to the format message.
    if (problem == LogProblem::CannotOpen && resolved.entry.isLink) {
        lines.push_back(named + ", a link that leads to no file on the image's drives; a log is read through a "
                                "link only to a file on them");
        return lines;
    }
    if (problem == LogProblem::CannotOpen) {
        lines.push_back(named + ", which exists but cannot be read" +
                        (access(resolved.hostPath.c_str(), R_OK) != 0 ? " (no permission)" : ""));
        return lines;
    }
    lines.push_back(named + ", which does not begin with a line \"*** ...\" followed by a \"Title:\" line");
    std::string content;
    // A single CR anywhere in the file drops the hint, and so does a failed read; the line above
    // is returned either way.
    if (machine.ReadFile(resolved, &content) == host::kOk && content.find('\n') != std::string::npos &&
        content.find('\r') == std::string::npos)
        lines.push_back("hint: the file has no CR line ends (its lines end in LF only), and the log's lines end at a "
                        "carriage return; give it CR LF line ends, for example with sed -i 's/$/\\r/' '" +
                        resolved.hostPath + "'");
    return lines;
}

}  // namespace cli
