#include "cli/rounds.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "app/cmdline.h"
#include "app/program_entry.h"
#include "host/kernel/shown_log.h"
#include "host/machine/machine.h"

namespace cli {
namespace {

// What the program's lists take of each kind of record group.
enum GroupKind { kFileCopy, kIniNew, kIniFile, kIconGroup, kMadeDir, kRegKey, kGroupKinds, kNoGroup = kGroupKinds };
constexpr int kListCapacity = 1024;
// The log's own directory may take a place in a part's list of directories.
constexpr int kCapacity[kGroupKinds] = {kListCapacity, kListCapacity, kListCapacity,
                                        kListCapacity, kListCapacity - 1, kListCapacity};
constexpr std::string_view kStarts[kGroupKinds] = {"File Copy: ", "INI New: ", "INI File: ",
                                                   "Icon Group: ", "Made Dir: ", "RegDB Key: "};
// The reader's longest line: a longer one is damaged and begins nothing.
constexpr size_t kLongestLine = 255;

bool HasPrefixFolded(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); i++)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// A line as the program's reader sees it: line feeds ignored, leading
// spaces dropped; empty for a damaged line.
std::string AsRead(std::string_view raw) {
    std::string line;
    for (char c : raw) {
        if (c == '\r' || c == '\n') continue;
        if (c == '\0') return std::string();
        if (c == ' ' && line.empty()) continue;
        line += c;
    }
    return line.size() > kLongestLine ? std::string() : line;
}

GroupKind KindOf(const std::string& line) {
    for (int kind = 0; kind < kGroupKinds; kind++)
        if (HasPrefixFolded(line, kStarts[kind])) return static_cast<GroupKind>(kind);
    return kNoGroup;
}

struct Group {
    GroupKind kind = kNoGroup;
    std::string_view text;  // its lines as the log has them, line ends included
};

// The header (up to the title line) and the record groups after it; false
// when the text is no log the program would read.
bool Split(const std::string& text, std::string* header, std::vector<Group>* groups) {
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\r', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.emplace_back(text.data() + start, end - start);
        start = end;
    }
    size_t at = 0;
    // The first line that is not blank begins with "*** "; the title follows.
    while (at < lines.size() && AsRead(lines[at]).empty()) at++;
    if (at == lines.size() || AsRead(lines[at]).rfind("*** ", 0) != 0) return false;
    for (at++; at < lines.size() && AsRead(lines[at]).rfind("Title:", 0) != 0; at++) {}
    if (at == lines.size()) return false;
    for (size_t i = 0; i <= at; i++) *header += lines[i];
    Group current;
    for (at++; at < lines.size(); at++) {
        const std::string line = AsRead(lines[at]);
        // A created INI file takes the INI records right after it with it.
        const bool continues = current.kind == kIniNew && HasPrefixFolded(line, "INI ");
        const GroupKind kind = continues ? kNoGroup : KindOf(line);
        if (kind != kNoGroup) {
            groups->push_back(current);
            current = Group();
            current.kind = kind;
        }
        // A group's lines follow one another in the text.
        current.text = current.text.empty() ? lines[at]
                                            : std::string_view(current.text.data(), current.text.size() + lines[at].size());
    }
    groups->push_back(current);
    return true;
}

}  // namespace

LogParts PartsOfLog(const std::string& text) {
    std::string header;
    std::vector<Group> groups;
    if (!Split(text, &header, &groups)) return {{text}, 0};
    int total[kGroupKinds] = {};
    for (const Group& group : groups)
        if (group.kind != kNoGroup) total[group.kind]++;
    bool fits = true;
    for (int kind = 0; kind < kGroupKinds; kind++) fits = fits && total[kind] <= kCapacity[kind];
    if (fits) return {{text}, 0};

    // Each kind fills its parts in the log's order; the directories come in
    // the last parts, so that one is removed only once every file of the log
    // had its round.
    int rounds = 1;
    for (int kind = 0; kind < kGroupKinds; kind++)
        if (kind != kMadeDir) rounds = std::max(rounds, (total[kind] + kCapacity[kind] - 1) / kCapacity[kind]);
    const int madeDirRounds = (total[kMadeDir] + kCapacity[kMadeDir] - 1) / kCapacity[kMadeDir];
    std::vector<std::string> parts(static_cast<size_t>(rounds - 1 + std::max(1, madeDirRounds)), header);
    const auto partOf = [&](const Group& group, int* seen) {
        if (group.kind == kNoGroup) return 0;
        const int part = seen[group.kind]++ / kCapacity[group.kind];
        return group.kind == kMadeDir ? part + rounds - 1 : part;
    };
    // Each part is given the room it takes first, then filled.
    std::vector<size_t> sizes(parts.size(), header.size());
    int seen[kGroupKinds] = {};
    for (const Group& group : groups) sizes[static_cast<size_t>(partOf(group, seen))] += group.text.size();
    for (size_t part = 0; part < parts.size(); part++) parts[part].reserve(sizes[part]);
    std::fill(std::begin(seen), std::end(seen), 0);
    for (const Group& group : groups) parts[static_cast<size_t>(partOf(group, seen))] += group.text;
    return {std::move(parts), static_cast<size_t>(rounds - 1)};
}

int RunInRounds(const std::string& commandLine, const std::function<bool(int round, int rounds)>& round) {
    CommandLine parsed;
    ParseCommandLine(commandLine.c_str(), &parsed);
    const std::string logPath = parsed.logPath;
    host::Machine* machine = host::CurrentMachine();
    host::Resolved where;
    std::string text;
    LogParts parts;
    if (!logPath.empty() && machine != nullptr &&
        machine->Resolve(logPath, host::NameMatch::Win32, &where) == host::kOk && where.exists &&
        machine->ReadFile(where, &text) == host::kOk)
        parts = PartsOfLog(text);
    // The parts hold every record: the log's text is not kept beside them.
    std::string().swap(text);
    if (parts.texts.size() <= 1) {
        round(0, 1);
        return 1;
    }
    int rounds = 0;
    for (size_t part = 0; part < parts.texts.size(); part++) {
        // Each part is given away to its round.
        host::ShowLog(logPath, std::move(parts.texts[part]));
        SetLogDirectoryOffer(part == parts.withLogDirectory ? RunLogDirectoryOffered : RunLogDirectoryLeftOut);
        const bool more = round(rounds++, static_cast<int>(parts.texts.size()));
        SetLogDirectoryOffer(RunLogDirectoryOffered);
        host::StopShowingLog();
        if (!more) break;
    }
    return rounds;
}

std::string Folded(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return folded;
}

void ListingMerger::Add(const Listing& round) {
    static const std::set<std::string> pathKinds = {"PrivateFiles", "SystemFiles", "Directories", "IniFiles"};
    static const std::vector<std::string> order = {"PrivateFiles", "SystemFiles", "Directories",    "IniFiles",
                                                   "IniEdits",     "NewRegKeys",  "ChangedRegKeys", "Icons"};
    if (whole_.title.empty()) whole_.title = round.title;
    bool added = false;
    for (const auto& [kind, entries] : round.blocks) {
        if (kind == "NotOnDisk") continue;
        std::vector<std::string>* into = nullptr;
        for (auto& block : whole_.blocks)
            if (block.first == kind) into = &block.second;
        if (into == nullptr) {
            whole_.blocks.emplace_back(kind, std::vector<std::string>());
            into = &whole_.blocks.back().second;
            added = true;
        }
        if (pathKinds.count(kind) == 0) {
            into->insert(into->end(), entries.begin(), entries.end());
            continue;
        }
        // The program lists a path once, however its letters are written.
        std::unordered_set<std::string>& listed = listed_[kind];
        for (const std::string& entry : entries)
            if (listed.insert(Folded(entry)).second) into->push_back(entry);
    }
    whole_.notOnDisk.insert(whole_.notOnDisk.end(), round.notOnDisk.begin(), round.notOnDisk.end());
    whole_.notOnDiskCount += round.notOnDiskCount;
    if (!added) return;
    auto rank = [&](const std::string& kind) {
        for (size_t i = 0; i < order.size(); i++)
            if (order[i] == kind) return i;
        return order.size();
    };
    std::stable_sort(whole_.blocks.begin(), whole_.blocks.end(),
                     [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
}

}  // namespace cli
