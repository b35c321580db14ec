/*
 * Turns the text of an installation log into typed records in one forward pass. SplitLines cuts
 * the text into lines, then ReadLogRecords checks the head of the log and walks the lines by
 * index, with Take both recognising a prefix and handing over what follows it. A record of several
 * lines is gathered by looking ahead, and the index then moves past the lines that were used. No
 * state is kept between calls.
 */
#include "cli/leftovers/log_records.h"

#include <cctype>
#include <cstdlib>

namespace cli::leftovers {
namespace {

// A line that is empty or holds only spaces leaves no element, so it cannot come between two lines
// of one record. Text after the last carriage return still counts as a line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else if (c == '\n' || (c == ' ' && line.empty())) {
            continue;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The value after `prefix` when the line begins with it (letter case
// ignored); false when it does not.
bool Take(const std::string& line, const char* prefix, std::string* value) {
    size_t n = 0;
    for (; prefix[n] != '\0'; ++n) {
        if (n >= line.size()) return false;
        if (std::tolower(static_cast<unsigned char>(line[n])) != std::tolower(static_cast<unsigned char>(prefix[n])))
            return false;
    }
    if (value != nullptr) *value = line.substr(n);
    return true;
}

// Keeps the low 16 bits as a signed number: "65535" gives -1, and text without digits gives 0.
int Number(const std::string& text) {
    return static_cast<int>(static_cast<short>(std::strtol(text.c_str(), nullptr, 10)));
}

}  // namespace

LogRecords ReadLogRecords(const std::string& text) {
    LogRecords log;
    const std::vector<std::string> lines = SplitLines(text);
    // The early returns here and after the title search leave valid false, which callers test
    // before they use the records.
    if (lines.empty() || lines[0].compare(0, 4, "*** ") != 0) return log;
    size_t at = 1;
    while (at < lines.size() && lines[at].compare(0, 6, "Title:") != 0) ++at;
    if (at >= lines.size()) return log;
    log.valid = true;
    // Index 7 steps over "Title:" and the one character after it; a line of seven characters or
    // fewer gives an empty title.
    log.title = lines[at].size() > 7 ? lines[at].substr(7) : "";
    bool afterNewIni = false;
    std::string value;
    for (++at; at < lines.size();) {
        const std::string& line = lines[at];
        if (Take(line, "INI New: ", &value)) {
            log.newIniFiles.push_back(value);
            afterNewIni = true;
            ++at;
            continue;
        }
        if (Take(line, "INI File: ", &value)) {
            IniRecord edit;
            edit.file = value;
            edit.afterNewIni = afterNewIni;
            size_t next = at + 1;
            // Section and item must follow directly, in this order. Without both, no edit is
            // recorded and only the file line is used up, so the line after it is read on its own.
            if (next < lines.size() && Take(lines[next], "INI Sect: ", &edit.section) && next + 1 < lines.size() &&
                Take(lines[next + 1], "INI Item: ", &edit.item)) {
                next += 2;
                if (next < lines.size() && Take(lines[next], "INI Val: ", &edit.value)) ++next;
                if (next < lines.size() && Take(lines[next], "INI Old: ", &edit.old)) {
                    edit.hasOld = true;
                    ++next;
                }
                log.iniEdits.push_back(edit);
            }
            at = next;
            continue;
        }
        // Any other "INI " line goes on a group after "INI New:"; every
        // other line ends it.
        if (!Take(line, "INI ", nullptr)) afterNewIni = false;
        if (Take(line, "File Copy: ", &value)) {
            log.copiedFiles.push_back(value);
        } else if (Take(line, "Made Dir: ", &value)) {
            log.madeDirectories.push_back(value);
        } else if (Take(line, "Icon Group: ", &value)) {
            IconRecord icon;
            icon.group = value;
            if (at + 2 < lines.size() && Take(lines[at + 1], "Icon Name: ", &icon.name) &&
                Take(lines[at + 2], "Icon Cmd: ", &icon.command)) {
                log.icons.push_back(icon);
                // With the step at the end of the loop this passes all three lines of the icon.
                at += 2;
            }
        } else if (Take(line, "RegDB Key: ", &value)) {
            RegistryRecord key;
            key.key = value;
            size_t next = at + 1;
            // A record needs the value line. Name, type and root may each be absent but are
            // recognised only in this order, and a key without a root line keeps root 0.
            if (next < lines.size() && Take(lines[next], "RegDB Val: ", nullptr)) {
                ++next;
                if (next < lines.size() && Take(lines[next], "RegDB Name: ", &key.valueName)) ++next;
                if (next < lines.size() && Take(lines[next], "RegDB Type: ", nullptr)) ++next;
                if (next < lines.size() && Take(lines[next], "RegDB Root: ", &value)) {
                    key.root = Number(value);
                    ++next;
                }
                // Looks without moving on, because the loop below passes over the whole run of
                // old-value lines.
                key.hasOld = next < lines.size() && Take(lines[next], "RegDB Old: ", nullptr);
                while (next < lines.size() && Take(lines[next], "RegDB Old: ", nullptr)) ++next;
                log.registry.push_back(key);
            }
            at = next;
            continue;
        }
        ++at;
    }
    return log;
}

}  // namespace cli::leftovers
