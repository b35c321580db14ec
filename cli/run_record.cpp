#include "cli/run_record.h"

#include <cctype>
#include <functional>
#include <map>
#include <unordered_map>
#include <sstream>

#include "cli/json_text.h"
#include "cli/run_listeners.h"
#include "host/machine/codepage.h"
#include "host/machine/machine.h"
#include "host/machine/registry.h"

namespace cli {
namespace {

constexpr const char* kPhaseNames[RUN_LIST_COUNT] = {
    "private-file", "system-file", "directory", "ini-file", "ini-edit", "new-reg-key", "changed-reg-key", "icon", "log",
};
constexpr int kNotFound = 2;  // DOS and registry alike
constexpr int kPathNotFound = 3;

// One item as the pass told it, with the changes the platform made for it.
struct Row {
    RunList list = RunTheLog;
    std::string text;
    std::string path;  // the file it names, spelled as the image spells it
    bool ended = false;
    int result = RunHandled;
    int reason = RunNoReason;
    DWORDLONG countBefore = 0, countAfter = 0;
    long filesLeft = 0;
    bool asked = false;  // the shared-file question
    bool answerYes = false;
    int answeredBy = RunAnsweredInBox;
    std::vector<RecordedChange> changes;
};

// A path as the platform names it in its changes: the image's spelling of
// each name, where the image has the file.
std::string ImageSpelling(const std::string& path) {
    host::Machine* machine = host::CurrentMachine();
    host::Resolved where;
    if (path.empty() || machine == nullptr || machine->Resolve(path, host::NameMatch::Win32, &where) != host::kOk)
        return path;
    return where.windowsPath.empty() ? where.fullPath : where.windowsPath;
}

std::string LinuxPathOf(const std::string& windowsPath) {
    host::Machine* machine = host::CurrentMachine();
    host::Resolved where;
    if (windowsPath.empty() || machine == nullptr ||
        machine->Resolve(windowsPath, host::NameMatch::Win32, &where) != host::kOk)
        return "";
    return where.hostPath;
}

struct Recorder final : host::ChangeObserver {
    RecordingSetup setup;
    std::string logPath, logLinuxPath, title;
    bool logFailed = false;
    bool cancelled = false;
    int type = -1;  // a RunUninstallType, once chosen
    std::vector<Row> rows;
    std::vector<RecordedChange> beforeAnyItem;
    std::vector<ItemOutcome> outcomes;

    void After(const host::Change& change, int error) override {
        RecordedChange recorded;
        recorded.change = change;
        recorded.error = error;
        // A change between two items is the last one's.
        (rows.empty() ? beforeAnyItem : rows.back().changes).push_back(std::move(recorded));
    }

    void Take(const RunEvent& event) {
        switch (event.kind) {
        case RunLogRead:
            logPath = event.text != nullptr ? event.text : "";
            logLinuxPath = LinuxPathOf(logPath);
            title = event.title != nullptr ? event.title : "";
            logFailed = event.logResult == RunLogCannotOpen || event.logResult == RunLogInvalid;
            // No log: the file-open dialog was cancelled.
            if (event.logResult == RunLogNotChosen) cancelled = true;
            break;
        case RunTypeChosen:
            type = event.type;
            if (event.type == RunTypeCancelled) cancelled = true;
            break;
        case RunSelectionEnded:
            if (!event.accepted) cancelled = true;
            break;
        case RunItemBegun: {
            Row row;
            row.list = event.list;
            row.text = event.text != nullptr ? event.text : "";
            row.path = ImageSpelling(event.path != nullptr ? event.path : "");
            rows.push_back(std::move(row));
            break;
        }
        case RunQuestionAnswered:
            if (!rows.empty()) {
                rows.back().asked = true;
                rows.back().answerYes = event.answerYes != 0;
                rows.back().answeredBy = event.answeredBy;
            }
            break;
        case RunItemEnded:
            if (!rows.empty()) {
                Row& row = rows.back();
                row.ended = true;
                row.result = event.result;
                row.reason = event.reason;
                row.countBefore = event.countBefore;
                row.countAfter = event.countAfter;
                row.filesLeft = event.filesLeft;
            }
            break;
        case RunPassEnded:
            if (event.stopped) cancelled = true;
            break;
        case RunPhaseBegun:
            break;
        }
    }

    void Settle();
};

Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

void TakeRunEvent(const RunEvent* event, LPVOID) { TheRecorder().Take(*event); }

std::string ErrorText(int error) {
    switch (error) {
    case 5: return "access denied";
    case 16: return "the current directory";
    case 17: return "on another file system mounted in the drive";
    case host::kErrAmbiguousName: return "ambiguous name (more than one entry answers to it)";
    case 1016: return "the hive could not be written";
    default: return "error " + std::to_string(error);
    }
}

std::string AnsweredBy(const Row& row, const RecordingSetup& setup) {
    if (row.answeredBy == RunAnsweredSilently) return "silent";
    if (row.answeredBy == RunAnsweredByOption || setup.sharedByOption) return "option";
    return setup.scripted ? "script" : "person";
}

// Who answered the shared-file question of a message box the program showed:
// the launcher knows whom it put at the screen.
std::string AnsweredNoText(const Row& row, const RecordingSetup& setup) {
    const std::string by = AnsweredBy(row, setup);
    if (by == "option") return "shared, kept as --shared keep says";
    if (by == "script") return "shared, the scripted answers said No";
    return "the person answered No";
}

std::string FilesText(long files) { return std::to_string(files) + (files == 1 ? " file" : " files"); }

std::string ReasonText(const Row& row, const RecordingSetup& setup) {
    switch (row.reason) {
    case RunNotSelected: return "not selected";
    case RunNotFound: return "not found";
    case RunNotReached: return "not reached: the pass stopped before it";
    case RunNotInDatabase: return "not kept in the registration database";
    case RunSharedCountLowered:
        return "shared count " + std::to_string(row.countBefore) + " -> " + std::to_string(row.countAfter);
    case RunSharedAnsweredNo: return AnsweredNoText(row, setup);
    case RunSystemFileNotChosen: return "a system file goes only when chosen";
    case RunNoSharedCount: return "no shared count";
    case RunNotEmpty: return "directory not empty: " + FilesText(row.filesLeft);
    case RunKeyHoldsValues: return "key still holds values";
    case RunKeyHoldsSubkeys: return "key still holds subkeys";
    case RunCancelledBeforePass: return "not reached: cancelled before the pass";
    case RunTypeDialogNotShown: return "not reached: the uninstall-type dialog could not be shown";
    default: return "";
    }
}

// A change the platform refused that undid nothing of the item: a name not
// there is no failure, nor a directory kept because it still holds files.
bool RefusedForGood(const Row& row, const RecordedChange& recorded) {
    const int error = recorded.error;
    if (error == 0 || error == kNotFound || error == kPathNotFound) return false;
    return !(recorded.change.kind == host::ChangeKind::RemoveDirectory && row.reason == RunNotEmpty &&
             row.filesLeft > 0);
}

ItemOutcome Judge(const Row& row, const RecordingSetup& setup) {
    ItemOutcome outcome;
    outcome.phase = kPhaseNames[row.list];
    outcome.item = row.text;
    outcome.path = row.path;
    outcome.changes = row.changes;
    outcome.countBefore = row.countBefore;
    outcome.countAfter = row.countAfter;
    outcome.filesLeft = row.filesLeft;
    if (row.asked) outcome.answeredBy = AnsweredBy(row, setup);
    const RecordedChange* refused = nullptr;
    bool anyMade = false;
    for (const RecordedChange& recorded : row.changes) {
        if (recorded.error == 0) anyMade = true;
        if (refused == nullptr && RefusedForGood(row, recorded)) refused = &recorded;
    }
    if (refused != nullptr || row.result == RunFailed || !row.ended) {
        outcome.result = "failed";
        if (refused == nullptr) outcome.reason = "could not be undone";
        else if (row.list == RunTheLog) outcome.reason = ErrorText(refused->error);
        else outcome.reason = ErrorText(refused->error) + ": " + refused->change.path;
        return outcome;
    }
    outcome.reason = ReasonText(row, setup);
    outcome.why = static_cast<RunReason>(row.reason);
    switch (row.result) {
    case RunHandled:
        if (anyMade) {
            outcome.result = setup.dryRun ? "would" : "done";
        } else {
            // Handled, and the platform found nothing to change.
            outcome.result = "skipped";
            outcome.reason = "already as before";
        }
        break;
    case RunKept: outcome.result = "kept"; break;
    default: outcome.result = "skipped"; break;
    }
    return outcome;
}

// The dosdevices drive an item's path is on, when the image left it out.
const host::Machine::LeftOutDrive* LeftOutDriveOf(const Row& row) {
    const bool onADrive = row.list == RunPrivateFiles || row.list == RunSystemFiles || row.list == RunDirectories ||
                          row.list == RunIniFiles || row.list == RunIniEdits;
    const host::Machine* machine = host::CurrentMachine();
    if (!onADrive || machine == nullptr || row.text.size() < 2 || row.text[1] != ':') return nullptr;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(row.text[0])));
    for (const host::Machine::LeftOutDrive& drive : machine->LeftOutDrives())
        if (drive.letter == letter) return &drive;
    return nullptr;
}

// An item on a drive that was left out is not "not found": nothing of it
// could be looked at, so it fails, and says which drive and why.
void BlameLeftOutDrive(const Row& row, ItemOutcome* outcome) {
    if (!(outcome->result == "failed" || (outcome->result == "skipped" && row.reason == RunNotFound))) return;
    const host::Machine::LeftOutDrive* drive = LeftOutDriveOf(row);
    if (drive == nullptr) return;
    outcome->result = "failed";
    outcome->reason = std::string("drive ") + drive->letter + ": is left out: " + drive->why;
}

void Recorder::Settle() {
    outcomes.clear();
    if (!beforeAnyItem.empty()) {
        Row log;
        log.text = logPath;
        log.ended = true;
        log.changes = beforeAnyItem;
        outcomes.push_back(Judge(log, setup));
    }
    for (const Row& row : rows) {
        outcomes.push_back(Judge(row, setup));
        BlameLeftOutDrive(row, &outcomes.back());
    }
}

bool KeptShared(const ItemOutcome& outcome) {
    return outcome.result == "kept" &&
           (outcome.why == RunSharedCountLowered || outcome.why == RunSharedAnsweredNo);
}

}  // namespace
}  // namespace cli

namespace cli {
namespace {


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
    for (size_t i = 0; i < items.size(); i++) out += (i > 0 ? ", " : "") + JsonString(items[i]);
    return out + "]";
}

// The report's format; a script can rely on what a version says.
constexpr int kReportVersion = 2;

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

uint64_t LittleEndian(const std::string& data) {
    uint64_t number = 0;
    for (size_t i = data.size(); i > 0; i--) number = number << 8 | static_cast<unsigned char>(data[i - 1]);
    return number;
}

std::string WithoutTerminators(std::string text) {
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// A registry value as data: {"type": "dword", "data": 2}.
std::string ValueJson(uint32_t type, const std::string& data) {
    switch (type) {
    case host::kRegTypeSz: return "{\"type\": \"sz\", \"data\": " + JsonString(WithoutTerminators(data)) + "}";
    case 2: return "{\"type\": \"expand-sz\", \"data\": " + JsonString(WithoutTerminators(data)) + "}";
    case 7: {
        std::vector<std::string> strings;
        const std::string all = WithoutTerminators(data);
        for (size_t start = 0; start <= all.size() && !all.empty();) {
            size_t end = all.find('\0', start);
            if (end == std::string::npos) end = all.size();
            strings.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return "{\"type\": \"multi-sz\", \"data\": " + JsonList(strings) + "}";
    }
    case host::kRegTypeDword:
        if (data.size() == 4) return "{\"type\": \"dword\", \"data\": " + std::to_string(LittleEndian(data)) + "}";
        break;
    case 11:
        if (data.size() == 8) return "{\"type\": \"qword\", \"data\": " + std::to_string(LittleEndian(data)) + "}";
        break;
    default: break;
    }
    return "{\"type\": " + std::to_string(type) + ", \"hex\": " + JsonString(Hex(data)) + "}";
}

// A file's or key's state as data: {"bytes": 1423, "attributes": 32}.
std::string FiguresJson(int64_t bytes, int attributes, bool link, int values, int subkeys) {
    std::vector<std::string> parts;
    if (link) parts.push_back("\"link\": true");
    if (bytes >= 0) parts.push_back("\"bytes\": " + std::to_string(bytes));
    if (attributes >= 0) parts.push_back("\"attributes\": " + std::to_string(attributes));
    if (values >= 0) parts.push_back("\"values\": " + std::to_string(values));
    if (subkeys >= 0) parts.push_back("\"subkeys\": " + std::to_string(subkeys));
    if (parts.empty()) return "";
    std::string out = "{";
    for (size_t i = 0; i < parts.size(); i++) out += (i > 0 ? ", " : "") + parts[i];
    return out + "}";
}

std::string ChangeJson(const RecordedChange& recorded) {
    const host::Change& change = recorded.change;
    std::string out = "{\"change\": " + JsonString(host::ChangeKindName(change.kind)) + ", \"path\": " + JsonString(change.path);
    const bool value = change.kind == host::ChangeKind::SetValue || change.kind == host::ChangeKind::DeleteValue;
    std::string before, after;
    if (value) {
        out += ", \"value\": " + JsonString(change.valueName);
        if (change.hadOld) before = ValueJson(change.oldType, change.oldData);
        if (change.kind == host::ChangeKind::SetValue) after = ValueJson(change.newType, change.newData);
    } else {
        before = FiguresJson(change.oldBytes, change.oldAttributeBits, change.oldLink, change.oldValueCount,
                             change.oldSubkeyCount);
        after = FiguresJson(change.newBytes, change.newAttributeBits, false, -1, -1);
    }
    if (!before.empty()) out += ", \"old\": " + before;
    if (!after.empty()) out += ", \"new\": " + after;
    std::vector<std::string> oldLines, newLines;
    if (ChangedLines(change, &oldLines, &newLines))
        out += ", \"old-lines\": " + JsonList(oldLines) + ", \"new-lines\": " + JsonList(newLines);
    if (recorded.error != 0) out += ", \"error\": " + std::to_string(recorded.error);
    return out + "}";
}

// The pass's reason as a word a script can test, with its figures.
const char* WhyName(RunReason why) {
    switch (why) {
    case RunNotSelected: return "not-selected";
    case RunNotFound: return "not-found";
    case RunNotReached: return "not-reached";
    case RunNotInDatabase: return "not-in-database";
    case RunSharedCountLowered: return "shared-count-lowered";
    case RunSharedAnsweredNo: return "shared-answered-no";
    case RunSystemFileNotChosen: return "system-file-not-chosen";
    case RunNoSharedCount: return "no-shared-count";
    case RunNotEmpty: return "not-empty";
    case RunKeyHoldsValues: return "key-holds-values";
    case RunKeyHoldsSubkeys: return "key-holds-subkeys";
    case RunCancelledBeforePass: return "cancelled-before-pass";
    case RunTypeDialogNotShown: return "type-dialog-not-shown";
    default: return "";
    }
}

std::string OutcomeJson(const ItemOutcome& outcome) {
    std::string out = "{\"phase\": " + JsonString(outcome.phase) + ", \"item\": " + JsonString(outcome.item);
    out += ", \"result\": " + JsonString(outcome.result) + ", \"reason\": " + JsonString(outcome.reason);
    const std::string why = outcome.result == "failed" ? "refused"
                            : outcome.result == "skipped" && outcome.reason == "already as before"
                                ? "already-as-before"
                                : WhyName(outcome.why);
    if (!why.empty()) out += ", \"why\": " + JsonString(why);
    if (outcome.why == RunSharedCountLowered && outcome.result == "kept")
        out += ", \"shared-count\": {\"before\": " + std::to_string(outcome.countBefore) +
               ", \"after\": " + std::to_string(outcome.countAfter) + "}";
    if (outcome.why == RunNotEmpty && outcome.result == "kept")
        out += ", \"files-left\": " + std::to_string(outcome.filesLeft);
    if (!outcome.answeredBy.empty()) out += ", \"answered-by\": " + JsonString(outcome.answeredBy);
    if (!outcome.path.empty()) out += ", \"path\": " + JsonString(outcome.path);
    out += ", \"changes\": [";
    for (size_t i = 0; i < outcome.changes.size(); i++) out += (i > 0 ? ", " : "") + ChangeJson(outcome.changes[i]);
    return out + "]}";
}

std::string JsonOrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

const char* TypeName(int type) {
    switch (type) {
    case RunTypeAutomatic: return "automatic";
    case RunTypeCustom: return "custom";
    case RunTypeCancelled: return "cancelled";
    case RunTypeNotShown: return "not-shown";
    default: return nullptr;
    }
}

std::string HeaderJson(const ReportHeader& header) {
    const Recorder& recorder = TheRecorder();
    const char* type = TypeName(recorder.type);
    return "{\"run\": {\"report-version\": " + std::to_string(kReportVersion) +
           ", \"program-version\": " + JsonString(header.programVersion) + ", \"image\": " + JsonString(header.image) +
           ", \"log\": " + JsonOrNull(recorder.logPath) + ", \"log-linux\": " + JsonOrNull(recorder.logLinuxPath) +
           ", \"title\": " + JsonOrNull(recorder.title) + ", \"host\": " + JsonString(header.host) +
           ", \"type\": " + (type != nullptr ? JsonString(type) : "null") + ", \"dry-run\": " +
           (header.dryRun ? "true" : "false") + ", \"journal\": " + JsonOrNull(header.journal) +
           ", \"shared\": " + JsonString(header.shared) + ", \"answers\": " + JsonOrNull(header.answers) + "}}";
}

std::string ClosingJson(const ReportClosing& closing) {
    return "{\"end\": {\"exit-status\": " + std::to_string(closing.exitStatus) +
           ", \"cancelled\": " + (closing.cancelled ? "true" : "false") + ", \"signal\": " + JsonOrNull(closing.signal) +
           ", \"refused\": " + JsonOrNull(closing.refused) + "}}";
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
        if (KeptShared(outcome)) totals.keptShared++;
        if (outcome.result == "kept" && outcome.why == RunNotEmpty) totals.notEmpty++;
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

namespace {

// The rounds before this one, as they were settled, with their items found
// by a hash of the phase and the item.
struct Carried {
    std::vector<ItemOutcome> outcomes;
    std::unordered_multimap<size_t, size_t> at;  // hash -> index in outcomes
    bool cancelled = false;
    bool logFailed = false;
};

Carried& TheCarried() {
    static Carried carried;
    return carried;
}

bool DidSomething(const ItemOutcome& outcome) {
    for (const RecordedChange& recorded : outcome.changes)
        if (recorded.error == 0) return true;
    return false;
}

// The round's pass never came to the item: an earlier round's word on it stands.
bool NeverCameTo(const ItemOutcome& outcome) {
    return outcome.result == "skipped" &&
           (outcome.why == RunNotReached || outcome.why == RunCancelledBeforePass || outcome.why == RunTypeDialogNotShown);
}

size_t ItemHash(const ItemOutcome& outcome) {
    return std::hash<std::string>{}(outcome.item) ^ (std::hash<std::string>{}(outcome.phase) << 1);
}

ItemOutcome* Earlier(Carried& carried, const ItemOutcome& outcome, size_t hash) {
    const auto [first, last] = carried.at.equal_range(hash);
    for (auto found = first; found != last; ++found) {
        ItemOutcome& earlier = carried.outcomes[found->second];
        if (earlier.phase == outcome.phase && earlier.item == outcome.item) return &earlier;
    }
    return nullptr;
}

void JoinCarried(Recorder& recorder) {
    Carried& carried = TheCarried();
    if (carried.outcomes.empty() && !carried.cancelled && !carried.logFailed) return;
    for (ItemOutcome& outcome : recorder.outcomes) {
        const size_t hash = ItemHash(outcome);
        ItemOutcome* earlier = Earlier(carried, outcome, hash);
        if (earlier == nullptr) {
            carried.at.emplace(hash, carried.outcomes.size());
            carried.outcomes.push_back(std::move(outcome));
            continue;
        }
        if ((!DidSomething(outcome) && DidSomething(*earlier)) || NeverCameTo(outcome)) continue;
        earlier->result = outcome.result;
        earlier->reason = outcome.reason;
        earlier->why = outcome.why;
        for (RecordedChange& change : outcome.changes) earlier->changes.push_back(std::move(change));
    }
    recorder.outcomes = std::move(carried.outcomes);
    recorder.cancelled = recorder.cancelled || carried.cancelled;
    recorder.logFailed = recorder.logFailed || carried.logFailed;
    // The index stays: it still finds each item at its place for the next round.
    std::unordered_multimap<size_t, size_t> index = std::move(carried.at);
    carried = Carried();
    carried.at = std::move(index);
}

}  // namespace

void CarryIntoNextRound() {
    Recorder& recorder = TheRecorder();
    Carried& carried = TheCarried();
    carried.outcomes = std::move(recorder.outcomes);
    if (carried.at.size() != carried.outcomes.size()) {
        carried.at.clear();
        for (size_t i = 0; i < carried.outcomes.size(); i++) carried.at.emplace(ItemHash(carried.outcomes[i]), i);
    }
    carried.cancelled = recorder.cancelled;
    carried.logFailed = recorder.logFailed;
}

void StartRecording(const RecordingSetup& setup) {
    Recorder& recorder = TheRecorder();
    recorder = Recorder();
    recorder.setup = setup;
    host::SetChangeObserver(host::ObserverSlot::Report, &recorder);
    AddRunEventListener(TakeRunEvent, nullptr);
}

void FinishRecording() {
    Recorder& recorder = TheRecorder();
    host::SetChangeObserver(host::ObserverSlot::Report, nullptr);
    RemoveRunEventListener(TakeRunEvent);
    recorder.Settle();
    JoinCarried(recorder);
}

const std::vector<ItemOutcome>& Outcomes() { return TheRecorder().outcomes; }

RunEnding Ending() {
    RunEnding ending;
    ending.logFailed = TheRecorder().logFailed;
    ending.personCancelled = TheRecorder().cancelled;
    ending.logPath = TheRecorder().logPath;
    for (const ItemOutcome& outcome : TheRecorder().outcomes) ending.anyFailed |= outcome.result == "failed";
    return ending;
}

std::string ReportText(const ReportHeader& header, const ReportClosing& closing) {
    std::ostringstream out;
    out << HeaderJson(header) << "\n";
    for (const ItemOutcome& outcome : TheRecorder().outcomes) out << OutcomeJson(outcome) << "\n";
    const Totals totals = Count();
    out << "{\"totals\": {";
    bool first = true;
    for (const char* result : {"done", "would", "kept", "failed", "skipped"}) {
        auto found = totals.results.find(result);
        out << (first ? "" : ", ") << JsonString(result) << ": " << (found == totals.results.end() ? 0 : found->second);
        first = false;
    }
    out << ", \"files\": " << totals.files << ", \"directories\": " << totals.directories
        << ", \"registry-values\": " << totals.values << ", \"registry-keys\": " << totals.keys
        << ", \"ini-entries\": " << totals.iniEntries << ", \"restored-registry-values\": " << totals.restoredValues
        << ", \"kept-shared\": " << totals.keptShared << ", \"kept-not-empty\": " << totals.notEmpty << "}}\n";
    out << ClosingJson(closing) << "\n";
    return out.str();
}

std::vector<std::string> LeftOutDriveNotes() {
    // The items BlameLeftOutDrive failed, by the drive their reasons name.
    std::map<char, std::pair<int, std::string>> failed;
    const std::string lead = "drive ", middle = ": is left out: ";
    for (const ItemOutcome& outcome : TheRecorder().outcomes) {
        const std::string& reason = outcome.reason;
        if (outcome.result != "failed" || reason.compare(0, lead.size(), lead) != 0 ||
            reason.compare(lead.size() + 1, middle.size(), middle) != 0)
            continue;
        auto& [count, why] = failed[reason[lead.size()]];
        count++;
        why = reason.substr(lead.size() + 1 + middle.size());
    }
    std::vector<std::string> notes;
    for (const auto& [letter, counted] : failed)
        notes.push_back(std::to_string(counted.first) + (counted.first == 1 ? " item" : " items") + " on drive " +
                        letter + ": could not be undone: " + counted.second);
    return notes;
}

std::string SummaryLine() {
    const Totals totals = Count();
    std::string line = TheRecorder().setup.dryRun ? "would remove " : "removed ";
    line += Counted(totals.files, "file", "files") + ", " + Counted(totals.directories, "directory", "directories") +
            ", " + Counted(totals.values, "registry value", "registry values");
    if (totals.keys > 0) line += ", " + Counted(totals.keys, "registry key", "registry keys");
    std::vector<std::string> more;
    if (totals.iniEntries > 0 || totals.restoredValues > 0) {
        std::string restored = TheRecorder().setup.dryRun ? "would restore " : "restored ";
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
