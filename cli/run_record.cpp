#include "cli/run_record.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <map>

#include "host/machine/machine.h"
#include "host/machine/registry.h"
#include "host/screen/trace.h"
#include "installlog/appstate.h"
#include "installlog/inventory.h"
#include "resources/resource_ids.h"
#include "system/hostmode.h"

namespace cli {
namespace {

constexpr const char* kPhaseNames[LIST_KIND_COUNT] = {
    "private-file", "system-file", "directory", "ini-file", "ini-edit", "new-reg-key", "changed-reg-key", "icon",
};
constexpr int kLogIndex = -1;  // changes before the pass: the log itself
constexpr int kNotFound = 2;   // DOS and registry alike
constexpr int kPathNotFound = 3;

// One item of the inventory as the pass saw it at the end.
struct SnapshotItem {
    int kind = 0;
    std::string line;
    bool selected = false;
    std::string path;  // files, directories (without the backslash), INI files
};

struct ChangeNote {
    RecordedChange recorded;
    int filesLeft = -1;  // a directory that could not go: the files it still holds
};

struct Recorder final : host::ChangeObserver {
    bool active = false;
    bool dryRun = false;
    bool sharedKept = false;
    std::string logOpenError, logInvalid, sharedCaption;
    std::map<int, std::vector<ChangeNote>> changes;  // by the pass's item index
    std::map<int, std::string> answeredNo;           // the shared-file question, by item: why No
    bool custom = false;
    bool cancelled = false;
    bool logFailed = false;
    bool snapshotTaken = false;
    bool passRan = false;
    int visited = 0;
    std::vector<SnapshotItem> items;
    std::vector<ItemOutcome> outcomes;

    static int CurrentIndex() {
        if (appState.progressTotal <= 0) return kLogIndex;
        int index = appState.progressDone;
        return index < appState.progressTotal ? index : appState.progressTotal - 1;
    }

    void After(const host::Change& change, int error) override {
        ChangeNote note;
        note.recorded.change = change;
        note.recorded.error = error;
        if (change.kind == host::ChangeKind::RemoveDirectory && error != 0) note.filesLeft = FilesLeft(change.path);
        const int index = CurrentIndex();
        // A silent run shows no window to close: the inventory is read at
        // the pass's first change instead.
        if (index != kLogIndex && !snapshotTaken) TakeSnapshot();
        changes[index].push_back(std::move(note));
    }

    // The files a directory still holds, in the whole tree; -1 when it is gone.
    static int FilesLeft(const std::string& windowsPath) {
        host::Machine* machine = host::CurrentMachine();
        host::Resolved where;
        if (machine == nullptr || machine->Resolve(windowsPath, host::NameMatch::Win32, &where) != host::kOk ||
            !where.exists)
            return -1;
        int files = 0;
        std::vector<host::DirEntry> entries;
        if (machine->List(where, &entries) != host::kOk) return 0;
        for (const host::DirEntry& entry : entries) {
            if ((entry.attributes & host::kAttrDirectory) && !entry.isLink) {
                int below = FilesLeft(where.windowsPath + "\\" + entry.longName);
                if (below > 0) files += below;
            } else {
                files++;
            }
        }
        return files;
    }

    void Trace(const std::string& line) {
        if (line.rfind("message box \"", 0) == 0) {
            const std::string caption = line.substr(13, line.find('"', 13) - 13);
            const std::string rest = line.substr(13 + caption.size());
            if ((!logOpenError.empty() && rest.find(logOpenError) != std::string::npos) ||
                (!logInvalid.empty() && rest.find(logInvalid) != std::string::npos))
                logFailed = true;
            if (caption == sharedCaption && rest.find("-> No") != std::string::npos)
                answeredNo[CurrentIndex()] = rest.find("(decided without asking)") != std::string::npos
                                                 ? "shared, kept as --shared keep says"
                                                 : "the person answered No";
        } else if (line.rfind("dialog \"", 0) == 0 && line.find("\" -> [") != std::string::npos) {
            if (line.size() >= 6 && line.compare(line.size() - 6, 6, "(1001)") == 0) custom = true;
            if (line.size() >= 3 && line.compare(line.size() - 3, 3, "(2)") == 0) cancelled = true;
        } else if (line.rfind("open file dialog ", 0) == 0 && line.size() >= 9 &&
                   line.compare(line.size() - 9, 9, "cancelled") == 0) {
            cancelled = true;
        } else if (line.rfind("window ", 0) == 0 && line.size() >= 7 &&
                   line.compare(line.size() - 7, 7, " closed") == 0) {
            TakeSnapshot();
        }
    }

    // Reads the inventory as it stands when the main window closes, before
    // the program releases it (or at the pass's first change).
    void TakeSnapshot() {
        if (inventory.lists[0].records == nullptr) return;
        snapshotTaken = true;
        items.clear();
        for (int kind = 0; kind < LIST_KIND_COUNT; kind++) {
            for (int i = 0; i < ListCount(static_cast<ListKind>(kind)); i++) {
                SnapshotItem item;
                item.kind = kind;
                char line[600];
                InventoryLineText(static_cast<ListKind>(kind), i, line, sizeof line);
                item.line = line;
                switch (kind) {
                case IniEdits: item.selected = IniEditAt(i)->selected != 0; break;
                case NewRegKeys: item.selected = NewRegKeyAt(i)->selected != 0; break;
                case ChangedRegKeys: item.selected = ChangedRegKeyAt(i)->selected != 0; break;
                case Icons: item.selected = IconAt(i)->selected != 0; break;
                default: {
                    const PathEntry* entry = PathAt(static_cast<ListKind>(kind), i);
                    item.selected = entry->selected != 0;
                    item.path = entry->path;
                    if (kind == Directories) {
                        // The pass drops a handled directory's trailing
                        // backslash; the line is the path without it either way.
                        if (!item.path.empty() && item.path.back() == '\\') item.path.pop_back();
                        item.line = item.path;
                    }
                }
                }
                items.push_back(std::move(item));
            }
        }
    }

    void Settle();
};

Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

bool SamePath(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string ErrorText(int error) {
    switch (error) {
    case 5: return "access denied";
    case 16: return "the current directory";
    case 1016: return "the hive could not be written";
    default: return "error " + std::to_string(error);
    }
}

bool IsOk(const ChangeNote& note, host::ChangeKind kind) {
    return note.recorded.error == 0 && note.recorded.change.kind == kind;
}

// "dword:3" -> "3"
std::string CountOf(const std::string& state) {
    return state.rfind("dword:", 0) == 0 ? state.substr(6) : state;
}

// Whether a file named in the inventory is absent from the image.
bool FileMissing(const std::string& windowsPath) {
    host::Machine* machine = host::CurrentMachine();
    host::Resolved where;
    return machine == nullptr || machine->Resolve(windowsPath, host::NameMatch::Win32, &where) != host::kOk ||
           !where.exists;
}

// The shared count the image keeps for a file, or -1 for none.
int64_t SharedCountOf(const std::string& windowsPath) {
    host::Machine* machine = host::CurrentMachine();
    if (machine == nullptr) return -1;
    host::Registry& registry = machine->registry();
    host::RegistryKey key;
    if (registry.OpenKey(host::Registry::Root(host::RegistryRoot::LocalMachine),
                         "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", &key) != host::kRegOk)
        return -1;
    uint32_t type = 0;
    std::string data;
    if (registry.QueryValue(key, windowsPath, &type, &data) != host::kRegOk) return -1;
    // The whole number, as the program reads it.
    if (type == host::kRegTypeDword && data.size() == 4) {
        uint32_t count = 0;
        for (size_t i = 4; i > 0; i--) count = count << 8 | static_cast<unsigned char>(data[i - 1]);
        return count;
    }
    if (type != host::kRegTypeSz) return -1;
    return std::strtoll(data.c_str(), nullptr, 10);
}

struct JudgeContext {
    bool custom = false;
    bool handled = false;
    bool sharedKept = false;  // --shared keep
    std::string answeredNo;   // why the shared-file question was answered No
};

ItemOutcome Judge(const SnapshotItem& item, const JudgeContext& context, const std::vector<ChangeNote>& notes) {
    const bool custom = context.custom;
    const bool handled = context.handled;
    ItemOutcome outcome;
    outcome.phase = kPhaseNames[item.kind];
    outcome.item = item.line;
    bool anyOk = false;
    for (const ChangeNote& note : notes) {
        outcome.changes.push_back(note.recorded);
        const int error = note.recorded.error;
        if (error == 0) anyOk = true;
        const bool notFound = error == kNotFound || error == kPathNotFound;
        const bool notEmpty = note.filesLeft > 0;
        if (error != 0 && !notFound && !notEmpty && outcome.result.empty()) {
            outcome.result = "failed";
            outcome.reason = ErrorText(error) + ": " + note.recorded.change.path;
        }
    }
    if (!outcome.result.empty()) return outcome;
    auto any = [&](host::ChangeKind kind, const std::string& path) {
        for (const ChangeNote& note : notes)
            if (IsOk(note, kind) && (path.empty() || SamePath(note.recorded.change.path, path))) return true;
        return false;
    };
    auto set = [&](const char* result, std::string reason) {
        outcome.result = result;
        outcome.reason = std::move(reason);
    };
    switch (item.kind) {
    case PrivateFiles:
    case SystemFiles: {
        const ChangeNote* count = nullptr;
        for (const ChangeNote& note : notes)
            if (IsOk(note, host::ChangeKind::SetValue)) count = &note;
        if (any(host::ChangeKind::DeleteFile, "")) set("done", "");
        else if (count != nullptr)
            set("kept", "shared count " + CountOf(count->recorded.change.oldState) + " -> " +
                            CountOf(count->recorded.change.newState));
        else if (!context.answeredNo.empty()) set("kept", context.answeredNo);
        else if (FileMissing(item.path)) set("skipped", "not found");
        else if (context.sharedKept && handled && hostMode == Win95 && SharedCountOf(item.path) == 1)
            set("kept", "shared, kept as --shared keep says");
        else if (!handled && !custom) set("kept", "a system file goes only when chosen");
        else if (!handled) set("skipped", "not selected");
        else set("kept", "no shared count");
        break;
    }
    case Directories: {
        if (!handled) set("skipped", "not selected");
        else if (any(host::ChangeKind::RemoveDirectory, item.path)) set("done", "");
        else {
            int left = Recorder::FilesLeft(item.path);
            if (left < 0) set("skipped", "not found");
            else set("kept", "directory not empty: " + std::to_string(left) + (left == 1 ? " file" : " files"));
        }
        break;
    }
    case IniFiles:
        if (!handled) set("skipped", "not selected");
        else if (any(host::ChangeKind::DeleteFile, "")) set("done", "");
        else set("skipped", "not found");
        break;
    case NewRegKeys:
        if (!handled) set("skipped", "not selected");
        else if (any(host::ChangeKind::DeleteKey, "")) set("done", "");
        else if (anyOk) set("done", "key still holds values");
        else if (notes.empty() && hostMode == Win16) set("skipped", "not kept in the registration database");
        else set("skipped", "not found");
        break;
    default:  // INI edits, changed keys, icons
        if (!handled) set("skipped", "not selected");
        else if (anyOk) set("done", "");
        else if (item.kind == ChangedRegKeys && hostMode == Win16) set("skipped", "not kept in the registration database");
        else set("skipped", item.kind == Icons ? "not found" : "already as before");
        break;
    }
    return outcome;
}

void Recorder::Settle() {
    outcomes.clear();
    // The pass's counters outlive the inventory.
    passRan = appState.progressTotal > 0;
    visited = appState.progressDone;
    if (appState.abortRequested) cancelled = true;
    if (!snapshotTaken) return;
    auto before = changes.find(kLogIndex);
    if (before != changes.end()) {
        ItemOutcome log;
        log.phase = "log";
        log.item = appState.logPath;
        log.result = dryRun ? "would" : "done";
        for (const ChangeNote& note : before->second) {
            log.changes.push_back(note.recorded);
            if (note.recorded.error != 0) {
                log.result = "failed";
                log.reason = ErrorText(note.recorded.error);
            }
        }
        outcomes.push_back(std::move(log));
    }
    if (!passRan) return;
    for (size_t i = 0; i < items.size(); i++) {
        const int index = static_cast<int>(i);
        auto found = changes.find(index);
        if (index >= visited && found == changes.end()) break;  // the pass stopped before it
        const SnapshotItem& item = items[i];
        bool handled = !custom || item.selected;
        if (item.kind == SystemFiles && !custom) handled = hostMode == Win95;
        static const std::vector<ChangeNote> none;
        JudgeContext context;
        context.custom = custom;
        context.handled = handled;
        context.sharedKept = sharedKept;
        if (auto answer = answeredNo.find(index); answer != answeredNo.end()) context.answeredNo = answer->second;
        ItemOutcome outcome = Judge(item, context, found == changes.end() ? none : found->second);
        if (dryRun && outcome.result == "done") outcome.result = "would";
        outcomes.push_back(std::move(outcome));
    }
}

}  // namespace
}  // namespace cli

namespace cli {
namespace {

std::string Json(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x80) {
                // Control characters, and the code page's upper half read as Latin-1.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The lines a rewrite of a text file changed (what stands between the lines
// it kept at the start and at the end), each after the [section] it stands
// in; empty when more than a few changed.
bool ChangedLines(const host::Change& change, std::vector<std::string>* before, std::vector<std::string>* after) {
    if (change.kind != host::ChangeKind::WriteFile) return false;
    const std::vector<std::string> a = Lines(change.hadOld ? change.oldData : std::string());
    const std::vector<std::string> b = Lines(change.newData);
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) head++;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) tail++;
    constexpr size_t kMostShown = 4;
    if (a.size() - head - tail > kMostShown || b.size() - head - tail > kMostShown) return false;
    std::string section;
    for (size_t i = 0; i < head && i < a.size(); i++)
        if (!a[i].empty() && a[i][0] == '[') section = a[i] + " ";
    for (size_t i = head; i < a.size() - tail; i++) before->push_back(section + a[i]);
    for (size_t i = head; i < b.size() - tail; i++) after->push_back(section + b[i]);
    return true;
}

std::string JsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); i++) out += (i > 0 ? ", " : "") + Json(items[i]);
    return out + "]";
}

std::string ChangeJson(const RecordedChange& recorded) {
    const host::Change& change = recorded.change;
    std::string out = "{\"change\": " + Json(host::ChangeKindName(change.kind)) + ", \"path\": " + Json(change.path);
    if (change.kind == host::ChangeKind::SetValue || change.kind == host::ChangeKind::DeleteValue)
        out += ", \"value\": " + Json(change.valueName);
    if (!change.oldState.empty()) out += ", \"old\": " + Json(change.oldState);
    if (!change.newState.empty()) out += ", \"new\": " + Json(change.newState);
    std::vector<std::string> before, after;
    if (ChangedLines(change, &before, &after))
        out += ", \"old-lines\": " + JsonList(before) + ", \"new-lines\": " + JsonList(after);
    if (recorded.error != 0) out += ", \"error\": " + std::to_string(recorded.error);
    return out + "}";
}

struct Totals {
    int files = 0, directories = 0, values = 0, keys = 0;
    int iniEntries = 0, restoredValues = 0;
    int keptShared = 0, notEmpty = 0, failed = 0;
    std::map<std::string, int> results;
};

Totals Count() {
    Totals totals;
    for (const ItemOutcome& outcome : TheRecorder().outcomes) {
        totals.results[outcome.result]++;
        if (outcome.result == "failed") totals.failed++;
        if (outcome.result == "kept" &&
            (outcome.reason.rfind("shared", 0) == 0 || outcome.reason == "the person answered No"))
            totals.keptShared++;
        if (outcome.reason.rfind("directory not empty", 0) == 0) totals.notEmpty++;
        for (const RecordedChange& recorded : outcome.changes) {
            if (recorded.error != 0) continue;
            switch (recorded.change.kind) {
            case host::ChangeKind::DeleteFile: totals.files++; break;
            case host::ChangeKind::RemoveDirectory: totals.directories++; break;
            case host::ChangeKind::DeleteValue: totals.values++; break;
            case host::ChangeKind::DeleteKey: totals.keys++; break;
            case host::ChangeKind::WriteFile:
                if (outcome.phase == "ini-edit") totals.iniEntries++;
                break;
            case host::ChangeKind::SetValue:
                if (outcome.phase == "ini-edit") totals.iniEntries++;
                else if (outcome.phase == "changed-reg-key") totals.restoredValues++;
                break;
            default: break;
            }
        }
    }
    return totals;
}

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void StartRecording(HINSTANCE instance, bool dryRun, bool sharedKept) {
    Recorder& recorder = TheRecorder();
    recorder = Recorder();
    recorder.active = true;
    recorder.dryRun = dryRun;
    recorder.sharedKept = sharedKept;
    char text[256];
    HINSTANCE module = instance;
    if (LoadString(module, IDS_LOG_OPEN_ERROR, text, sizeof text) > 0) recorder.logOpenError = text;
    if (LoadString(module, IDS_LOG_INVALID, text, sizeof text) > 0) recorder.logInvalid = text;
    if (LoadString(module, IDS_SHARED_FILE_CAPTION, text, sizeof text) > 0) recorder.sharedCaption = text;
    // The pass's counters as at the start of a process.
    appState.progressTotal = 0;
    appState.progressDone = 0;
    appState.abortRequested = 0;
    host::SetChangeObserver(host::ObserverSlot::Report, &recorder);
    host::SetTraceListener([](const std::string& line) { TheRecorder().Trace(line); });
}

void FinishRecording() {
    Recorder& recorder = TheRecorder();
    host::SetChangeObserver(host::ObserverSlot::Report, nullptr);
    host::SetTraceListener(nullptr);
    recorder.active = false;
    recorder.Settle();
}

const std::vector<ItemOutcome>& Outcomes() { return TheRecorder().outcomes; }

RunEnding Ending() {
    RunEnding ending;
    ending.logFailed = TheRecorder().logFailed;
    ending.personCancelled = TheRecorder().cancelled;
    for (const ItemOutcome& outcome : TheRecorder().outcomes) ending.anyFailed |= outcome.result == "failed";
    return ending;
}

std::string ReportText() {
    std::ostringstream out;
    for (const ItemOutcome& outcome : TheRecorder().outcomes) {
        out << "{\"phase\": " << Json(outcome.phase) << ", \"item\": " << Json(outcome.item)
            << ", \"result\": " << Json(outcome.result) << ", \"reason\": " << Json(outcome.reason)
            << ", \"changes\": [";
        for (size_t i = 0; i < outcome.changes.size(); i++) out << (i > 0 ? ", " : "") << ChangeJson(outcome.changes[i]);
        out << "]}\n";
    }
    const Totals totals = Count();
    out << "{\"totals\": {";
    bool first = true;
    for (const char* result : {"done", "would", "kept", "failed", "skipped"}) {
        auto found = totals.results.find(result);
        out << (first ? "" : ", ") << Json(result) << ": " << (found == totals.results.end() ? 0 : found->second);
        first = false;
    }
    out << ", \"files\": " << totals.files << ", \"directories\": " << totals.directories
        << ", \"registry-values\": " << totals.values << ", \"registry-keys\": " << totals.keys
        << ", \"ini-entries\": " << totals.iniEntries << ", \"restored-registry-values\": " << totals.restoredValues
        << "}}\n";
    return out.str();
}

std::string SummaryLine() {
    const Totals totals = Count();
    std::string line = TheRecorder().dryRun ? "would remove " : "removed ";
    line += Counted(totals.files, "file", "files") + ", " + Counted(totals.directories, "directory", "directories") +
            ", " + Counted(totals.values, "registry value", "registry values");
    if (totals.keys > 0) line += ", " + Counted(totals.keys, "registry key", "registry keys");
    std::vector<std::string> more;
    if (totals.iniEntries > 0 || totals.restoredValues > 0) {
        std::string restored = TheRecorder().dryRun ? "would restore " : "restored ";
        if (totals.iniEntries > 0) restored += Counted(totals.iniEntries, "INI entry", "INI entries");
        if (totals.iniEntries > 0 && totals.restoredValues > 0) restored += ", ";
        if (totals.restoredValues > 0) restored += Counted(totals.restoredValues, "registry value", "registry values");
        more.push_back(restored);
    }
    std::vector<std::string> kept;
    if (totals.keptShared > 0) kept.push_back(std::to_string(totals.keptShared) + " (shared)");
    if (totals.notEmpty > 0)
        kept.push_back(Counted(totals.notEmpty, "directory not empty", "directories not empty"));
    if (!kept.empty()) {
        std::string text = "kept ";
        for (size_t i = 0; i < kept.size(); i++) text += (i > 0 ? ", " : "") + kept[i];
        more.push_back(text);
    }
    if (totals.failed > 0) more.push_back(std::to_string(totals.failed) + " failed");
    for (const std::string& part : more) line += "; " + part;
    return line;
}

void PrintChanges(std::FILE* out) {
    std::string phase;
    for (const ItemOutcome& outcome : TheRecorder().outcomes) {
        for (const RecordedChange& recorded : outcome.changes) {
            if (recorded.error != 0) continue;
            if (outcome.phase != phase) {
                phase = outcome.phase;
                std::fprintf(out, "%s:\n", phase.c_str());
            }
            const host::Change& change = recorded.change;
            std::string line = std::string("  ") + host::ChangeKindName(change.kind) + " " + change.path;
            if (change.kind == host::ChangeKind::SetValue || change.kind == host::ChangeKind::DeleteValue)
                line += " [" + (change.valueName.empty() ? std::string("(default)") : change.valueName) + "]";
            if (!change.oldState.empty()) line += " (was " + change.oldState + ")";
            if (!change.newState.empty()) line += " -> " + change.newState;
            std::vector<std::string> before, after;
            if (ChangedLines(change, &before, &after)) {
                std::string lines;
                for (const std::string& text : before) lines += (lines.empty() ? "" : "; ") + text;
                lines += " ->";
                for (const std::string& text : after) lines += " " + text;
                line += ": " + lines;
            }
            std::fprintf(out, "%s\n", line.c_str());
        }
    }
}

}  // namespace cli
