#include "cli/run_record.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string_view>

#include "cli/json_text.h"
#include "cli/record_texts.h"
#include "cli/run_listeners.h"
#include "host/machine/changes.h"
#include "host/machine/name_index.h"
#include "host/machine/codepage.h"
#include "host/machine/machine.h"
#include "host/machine/registry.h"

namespace cli {
namespace {

constexpr const char* kPhaseNames[RUN_LIST_COUNT] = {
    "private-file", "system-file", "directory", "ini-file", "ini-edit", "new-reg-key", "changed-reg-key", "icon", "log",
};
constexpr int kNotFound = 2;  // DOS and registry alike
// The launcher's own reason beside the pass's (a RunReason): the run ended
// in an earlier round, so this round's pass never ran.
constexpr uint8_t kEndedInAnEarlierRound = 200;
constexpr int kPathNotFound = 3;

// One item as the pass told it, with the changes the platform made for it
// (a chain through the record's changes), and once its round is settled
// what became of it. Its texts are in the record's store.
constexpr uint32_t kNoChange = UINT32_MAX;
enum Result : uint8_t { kDone, kWould, kKept, kFailed, kSkipped };
constexpr const char* kResultNames[] = {"done", "would", "kept", "failed", "skipped"};
enum AnsweredByName : uint8_t { kNotAsked, kByPerson, kByScript, kSilently, kByOption };
constexpr const char* kAnsweredByNames[] = {"", "person", "script", "silent", "option"};

struct Row {
    StoredText text;
    StoredText path;  // the file it names, spelled as the image spells it
    DWORDLONG countBefore = 0, countAfter = 0;
    long filesLeft = 0;
    uint32_t firstChange = kNoChange, lastChange = kNoChange;
    uint8_t list = RunTheLog;  // a RunList
    uint8_t result = RunHandled;  // a RunResult, as the pass told it
    uint8_t reason = RunNoReason;  // a RunReason, as the pass told it
    uint8_t answeredBy = RunAnsweredInBox;
    bool ended = false;
    bool changesBeforeItems = false;  // the log's row: changes before the round's first item
    bool asked = false;  // the shared-file question
    bool answerYes = false;
    bool anyMade = false;  // a change of its chain was made
    // Settled:
    bool joined = false;  // a later round's, joined to the same item of an earlier row
    Result outcome = kSkipped;
    AnsweredByName answeredByName = kNotAsked;
    uint8_t why = RunNoReason;
    StoredText reasonText;
};

// One change as the report and the dry run's listing give it: the parts
// after its path, made as it is recorded, so that neither the texts of the
// change (a whole INI file before and after) nor its strings are kept.
// In a dry run each change's listing tail, " [name] (was ...) -> ...: lines",
// is kept beside it (Recorder::listings, by the change's number).
struct CompactChange {
    StoredText path;
    StoredText json;  // ", \"value\": ..., \"old\": ..., \"new\": ..., \"old-lines\": ..."
    int error = 0;
    uint32_t next = kNoChange;
    host::ChangeKind kind = host::ChangeKind::DeleteFile;
};

// A path as the platform names it in its changes: the image's spelling of
// each name, where the image has the file.
std::string ImageSpelling(const std::string& path) {
    host::Machine* machine = host::CurrentMachine();
    host::Resolved where;
    // The spelling of a name this run has seen is as it saw it: no look at the disk for it.
    if (path.empty() || machine == nullptr ||
        machine->Resolve(path, host::NameMatch::Win32, &where, false) != host::kOk)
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
    // Every round's rows, in the order the report gives them; this round's
    // from roundStart on.
    std::deque<Row> rows;
    std::deque<CompactChange> changes;
    std::deque<StoredText> listings;  // a dry run's, one a change
    RecordTexts texts;
    // Items found by their phase and text, each at its first row (a row
    // stays where it is in its deque).
    host::NameIndex<Row> index;
    size_t roundStart = 0;
    bool carrying = false;  // rows of earlier rounds are kept
    bool carriedCancelled = false, carriedLogFailed = false;

    void After(const host::Change& change, int error) override;

    // The row of an item as the program named it, its path spelled as the
    // image spells it.
    Row RowOf(const RunEvent& event) {
        Row row;
        row.list = event.list;
        const std::string text = event.text != nullptr ? event.text : "";
        const std::string path = ImageSpelling(event.path != nullptr ? event.path : "");
        row.text = texts.Add(text);
        row.path = path == text ? row.text : texts.Add(path);
        return row;
    }

    Row* ThisRoundsLast() { return rows.size() > roundStart ? &rows.back() : nullptr; }
    Row* ThisRoundsItem() {
        Row* row = ThisRoundsLast();
        return row != nullptr && !row->changesBeforeItems ? row : nullptr;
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
        case RunItemBegun:
            rows.push_back(RowOf(event));
            break;
        case RunQuestionAnswered:
            if (Row* row = ThisRoundsItem()) {
                row->asked = true;
                row->answerYes = event.answerYes != 0;
                row->answeredBy = event.answeredBy;
            }
            break;
        case RunItemEnded:
            if (Row* row = ThisRoundsItem()) {
                row->ended = true;
                row->result = event.result;
                row->reason = event.reason;
                row->countBefore = event.countBefore;
                row->countAfter = event.countAfter;
                row->filesLeft = event.filesLeft;
            }
            break;
        case RunPassEnded:
            if (event.stopped) cancelled = true;
            break;
        case RunItemListed: {
            // Listed only: a round the run did not come to, since it ended
            // in an earlier one.
            Row row = RowOf(event);
            row.ended = true;
            row.result = RunSkipped;
            row.reason = kEndedInAnEarlierRound;
            rows.push_back(row);
            break;
        }
        case RunPhaseBegun:
            break;
        }
    }

    void Settle();
    void JoinEarlierRounds();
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

AnsweredByName AnsweredBy(const Row& row, const RecordingSetup& setup) {
    if (row.answeredBy == RunAnsweredSilently) return kSilently;
    if (row.answeredBy == RunAnsweredByOption) return kByOption;
    return setup.scripted ? kByScript : kByPerson;
}

// Who answered the shared-file question of a message box the program showed:
// the launcher knows whom it put at the screen.
std::string AnsweredNoText(const Row& row, const RecordingSetup& setup) {
    const AnsweredByName by = AnsweredBy(row, setup);
    if (by == kByOption) return "shared, kept as --shared keep says";
    if (by == kByScript) return "shared, the scripted answers said No";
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
    case kEndedInAnEarlierRound: return "not reached: the run ended in an earlier round";
    default: return "";
    }
}

// A change the platform refused that undid nothing of the item: a name not
// there is no failure, nor a directory kept because it still holds files.
bool RefusedForGood(const Row& row, const CompactChange& recorded) {
    const int error = recorded.error;
    if (error == 0 || error == kNotFound || error == kPathNotFound) return false;
    return !(recorded.kind == host::ChangeKind::RemoveDirectory && row.reason == RunNotEmpty &&
             row.filesLeft > 0);
}

// What became of the row's item, and why, from what the pass told and the
// changes the platform made or refused.
void Judge(Recorder& recorder, Row& row) {
    const RecordingSetup& setup = recorder.setup;
    if (row.asked) row.answeredByName = AnsweredBy(row, setup);
    const CompactChange* refused = nullptr;
    for (uint32_t at = row.firstChange; at != kNoChange; at = recorder.changes[at].next) {
        const CompactChange& recorded = recorder.changes[at];
        if (refused == nullptr && RefusedForGood(row, recorded)) refused = &recorded;
    }
    if (refused != nullptr || row.result == RunFailed || !row.ended) {
        row.outcome = kFailed;
        std::string reason = "could not be undone";
        if (refused != nullptr && row.list == RunTheLog) reason = ErrorText(refused->error);
        else if (refused != nullptr)
            reason = ErrorText(refused->error) + ": " + std::string(recorder.texts.View(refused->path));
        row.reasonText = recorder.texts.Shared(reason);
        return;
    }
    row.reasonText = recorder.texts.Shared(ReasonText(row, setup));
    row.why = row.reason;
    switch (row.result) {
    case RunHandled:
        if (row.anyMade) {
            row.outcome = setup.dryRun ? kWould : kDone;
        } else {
            // Handled, and the platform found nothing to change.
            row.outcome = kSkipped;
            row.reasonText = recorder.texts.Shared("already as before");
        }
        break;
    case RunKept: row.outcome = kKept; break;
    default: row.outcome = kSkipped; break;
    }
}

// The dosdevices drive an item's path is on, when the image left it out.
const host::Machine::LeftOutDrive* LeftOutDriveOf(const Row& row, std::string_view text) {
    const bool onADrive = row.list == RunPrivateFiles || row.list == RunSystemFiles || row.list == RunDirectories ||
                          row.list == RunIniFiles || row.list == RunIniEdits;
    const host::Machine* machine = host::CurrentMachine();
    if (!onADrive || machine == nullptr || text.size() < 2 || text[1] != ':') return nullptr;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    for (const host::Machine::LeftOutDrive& drive : machine->LeftOutDrives())
        if (drive.letter == letter) return &drive;
    return nullptr;
}

// An item on a drive that was left out is not "not found": nothing of it
// could be looked at, so it fails, and says which drive and why.
void BlameLeftOutDrive(Recorder& recorder, Row& row) {
    if (!(row.outcome == kFailed || (row.outcome == kSkipped && row.reason == RunNotFound))) return;
    const host::Machine::LeftOutDrive* drive = LeftOutDriveOf(row, recorder.texts.View(row.text));
    if (drive == nullptr) return;
    row.outcome = kFailed;
    row.reasonText = recorder.texts.Shared(std::string("drive ") + drive->letter + ": is left out: " + drive->why);
}

void Recorder::Settle() {
    for (size_t at = roundStart; at < rows.size(); at++) {
        Row& row = rows[at];
        if (row.changesBeforeItems) {
            row.text = texts.Add(logPath);
            Judge(*this, row);
            continue;
        }
        Judge(*this, row);
        BlameLeftOutDrive(*this, row);
    }
}

bool KeptShared(const Row& row) {
    return row.outcome == kKept && (row.why == RunSharedCountLowered || row.why == RunSharedAnsweredNo);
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

// What the report says of a change after its kind and path (the value, the
// old and new states, the lines of a text file it changed), and what a dry
// run's listing says after its path.
std::string ChangeJsonTail(const host::Change& change, const std::vector<std::string>* oldLines,
                           const std::vector<std::string>* newLines) {
    std::string out;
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
    if (oldLines != nullptr) out += ", \"old-lines\": " + JsonList(*oldLines) + ", \"new-lines\": " + JsonList(*newLines);
    return out;
}

std::string ChangeListingTail(const host::Change& change, const std::vector<std::string>* oldLines,
                              const std::vector<std::string>* newLines) {
    std::string line;
    if (change.kind == host::ChangeKind::SetValue || change.kind == host::ChangeKind::DeleteValue)
        line += " [" + (change.valueName.empty() ? std::string("(default)") : change.valueName) + "]";
    if (!change.oldState.empty()) line += " (was " + change.oldState + ")";
    if (!change.newState.empty()) line += " -> " + change.newState;
    if (oldLines != nullptr) {
        std::string lines;
        for (const std::string& text : *oldLines) lines += (lines.empty() ? "" : "; ") + text;
        lines += " ->";
        for (const std::string& text : *newLines) lines += " " + text;
        line += ": " + lines;
    }
    return line;
}

// A change between two items is the last one's; one before the round's
// first item is the log's.
void Recorder::After(const host::Change& change, int error) {
    Row* row = ThisRoundsLast();
    if (row == nullptr) {
        rows.emplace_back();
        row = &rows.back();
        row->ended = true;
        row->changesBeforeItems = true;
    }
    CompactChange recorded;
    recorded.kind = change.kind;
    recorded.error = error;
    const std::string_view rowPath = texts.View(row->path);
    recorded.path = !rowPath.empty() && rowPath == change.path ? row->path : texts.Add(change.path);
    std::vector<std::string> oldLines, newLines;
    const bool lines = ChangedLines(change, &oldLines, &newLines);
    recorded.json = texts.Add(ChangeJsonTail(change, lines ? &oldLines : nullptr, lines ? &newLines : nullptr));
    if (setup.dryRun)
        listings.push_back(texts.Add(ChangeListingTail(change, lines ? &oldLines : nullptr, lines ? &newLines : nullptr)));
    const uint32_t at = static_cast<uint32_t>(changes.size());
    changes.push_back(recorded);
    if (row->lastChange == kNoChange) row->firstChange = at;
    else changes[row->lastChange].next = at;
    row->lastChange = at;
    row->anyMade = row->anyMade || error == 0;
}

std::string ChangeJson(const Recorder& recorder, const CompactChange& recorded) {
    std::string out = std::string("{\"change\": \"") + host::ChangeKindName(recorded.kind) +
                      "\", \"path\": " + JsonString(std::string(recorder.texts.View(recorded.path)));
    out += recorder.texts.View(recorded.json);
    if (recorded.error != 0) out += ", \"error\": " + std::to_string(recorded.error);
    return out + "}";
}

// The pass's reason as a word a script can test, with its figures.
const char* WhyName(int why) {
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
    case kEndedInAnEarlierRound: return "ended-in-an-earlier-round";
    default: return "";
    }
}

std::string OutcomeJson(const Recorder& recorder, const Row& row) {
    const std::string reason(recorder.texts.View(row.reasonText));
    std::string out = std::string("{\"phase\": \"") + kPhaseNames[row.list] +
                      "\", \"item\": " + JsonString(std::string(recorder.texts.View(row.text)));
    out += std::string(", \"result\": \"") + kResultNames[row.outcome] + "\", \"reason\": " + JsonString(reason);
    const std::string why = row.outcome == kFailed                                   ? "refused"
                            : row.outcome == kSkipped && reason == "already as before" ? "already-as-before"
                                                                                      : WhyName(row.why);
    if (!why.empty()) out += ", \"why\": " + JsonString(why);
    if (row.why == RunSharedCountLowered && row.outcome == kKept)
        out += ", \"shared-count\": {\"before\": " + std::to_string(row.countBefore) +
               ", \"after\": " + std::to_string(row.countAfter) + "}";
    if (row.why == RunNotEmpty && row.outcome == kKept) out += ", \"files-left\": " + std::to_string(row.filesLeft);
    if (row.answeredByName != kNotAsked)
        out += std::string(", \"answered-by\": \"") + kAnsweredByNames[row.answeredByName] + "\"";
    if (row.path.size > 0) out += ", \"path\": " + JsonString(std::string(recorder.texts.View(row.path)));
    out += ", \"changes\": [";
    for (uint32_t at = row.firstChange; at != kNoChange; at = recorder.changes[at].next)
        out += (at != row.firstChange ? ", " : "") + ChangeJson(recorder, recorder.changes[at]);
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
    int results[5] = {};
};

// Calls `each` for every row the report gives: a later round's row of an
// item met before is part of the earlier row.
template <typename Each>
void EachRow(const Recorder& recorder, const Each& each) {
    for (const Row& row : recorder.rows)
        if (!row.joined) each(row);
}

Totals Count() {
    const Recorder& recorder = TheRecorder();
    Totals totals;
    EachRow(recorder, [&](const Row& row) {
        totals.results[row.outcome]++;
        if (row.outcome == kFailed) totals.failed++;
        if (KeptShared(row)) totals.keptShared++;
        if (row.outcome == kKept && row.why == RunNotEmpty) totals.notEmpty++;
        for (uint32_t at = row.firstChange; at != kNoChange; at = recorder.changes[at].next) {
            const CompactChange& recorded = recorder.changes[at];
            if (recorded.error != 0) continue;
            switch (recorded.kind) {
            case host::ChangeKind::DeleteFile: totals.files++; break;
            case host::ChangeKind::RemoveDirectory: totals.directories++; break;
            case host::ChangeKind::DeleteValue: totals.values++; break;
            case host::ChangeKind::DeleteKey: totals.keys++; break;
            case host::ChangeKind::WriteFile:
                if (row.list == RunIniEdits) totals.iniEntries++;
                break;
            case host::ChangeKind::SetValue:
                if (row.list == RunIniEdits) totals.iniEntries++;
                else if (row.list == RunChangedRegKeys) totals.restoredValues++;
                break;
            default: break;
            }
        }
    });
    return totals;
}

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The round's pass never came to the item: an earlier round's word on it stands.
bool NeverCameTo(const Row& row) {
    return row.outcome == kSkipped &&
           (row.why == RunNotReached || row.why == RunCancelledBeforePass || row.why == RunTypeDialogNotShown ||
            row.why == kEndedInAnEarlierRound);
}

size_t ItemHash(const Recorder& recorder, const Row& row) {
    return std::hash<std::string_view>{}(recorder.texts.View(row.text)) ^ (static_cast<size_t>(row.list) << 1);
}

Row* EarlierRow(const Recorder& recorder, const Row& row, size_t hash) {
    const std::string_view text = recorder.texts.View(row.text);
    Row* found = nullptr;
    recorder.index.ForEach(hash, [&](Row* earlier) {
        if (found == nullptr && earlier->list == row.list && recorder.texts.View(earlier->text) == text) found = earlier;
    });
    return found;
}

// This round's rows join those of the rounds before: an item met again
// takes the later outcome, unless the later round did nothing to it and the
// earlier did (the log, deleted by the first round), or the later round's
// pass never came to it; its changes follow the earlier ones.
void Recorder::JoinEarlierRounds() {
    if (!carrying) {
        // The first round: each item is found at its first row from now on.
        for (size_t at = 0; at < rows.size(); at++)
            if (EarlierRow(*this, rows[at], ItemHash(*this, rows[at])) == nullptr)
                index.Add(ItemHash(*this, rows[at]), &rows[at]);
        return;
    }
    for (size_t at = roundStart; at < rows.size(); at++) {
        Row& row = rows[at];
        const size_t hash = ItemHash(*this, row);
        Row* found = EarlierRow(*this, row, hash);
        if (found == nullptr) {
            index.Add(hash, &row);
            continue;
        }
        Row& earlier = *found;
        row.joined = true;
        if ((!row.anyMade && earlier.anyMade) || NeverCameTo(row)) continue;
        earlier.outcome = row.outcome;
        earlier.reasonText = row.reasonText;
        earlier.why = row.why;
        if (row.firstChange == kNoChange) continue;
        if (earlier.lastChange == kNoChange) earlier.firstChange = row.firstChange;
        else changes[earlier.lastChange].next = row.firstChange;
        earlier.lastChange = row.lastChange;
        earlier.anyMade = earlier.anyMade || row.anyMade;
    }
    cancelled = cancelled || carriedCancelled;
    logFailed = logFailed || carriedLogFailed;
}

}  // namespace

void CarryIntoNextRound() {
    Recorder& recorder = TheRecorder();
    recorder.carrying = true;
    recorder.carriedCancelled = recorder.cancelled;
    recorder.carriedLogFailed = recorder.logFailed;
}

void StartRecording(const RecordingSetup& setup) {
    Recorder& recorder = TheRecorder();
    if (!recorder.carrying) {
        recorder.rows.clear();
        recorder.changes.clear();
        recorder.listings.clear();
        recorder.texts.Clear();
        recorder.index.Clear();
    }
    recorder.roundStart = recorder.rows.size();
    recorder.setup = setup;
    recorder.logPath.clear();
    recorder.logLinuxPath.clear();
    recorder.title.clear();
    recorder.logFailed = false;
    recorder.cancelled = false;
    // A round that only lists its items chooses no type: the earlier round's stands.
    if (!recorder.carrying) recorder.type = -1;
    host::SetChangeObserver(host::ObserverSlot::Report, &recorder);
    AddRunEventListener(TakeRunEvent, nullptr);
}

void FinishRecording() {
    Recorder& recorder = TheRecorder();
    host::SetChangeObserver(host::ObserverSlot::Report, nullptr);
    RemoveRunEventListener(TakeRunEvent);
    recorder.Settle();
    recorder.JoinEarlierRounds();
    recorder.carrying = false;
}

void ReleaseRecording() {
    Recorder& recorder = TheRecorder();
    recorder.carrying = false;
    std::deque<Row>().swap(recorder.rows);
    std::deque<CompactChange>().swap(recorder.changes);
    std::deque<StoredText>().swap(recorder.listings);
    recorder.texts.Clear();
    recorder.index.Clear();
    recorder.roundStart = 0;
}

bool AnyChangeMade() {
    bool made = false;
    EachRow(TheRecorder(), [&](const Row& row) { made = made || row.anyMade; });
    return made;
}

RunEnding Ending() {
    RunEnding ending;
    ending.logFailed = TheRecorder().logFailed;
    ending.personCancelled = TheRecorder().cancelled;
    ending.logPath = TheRecorder().logPath;
    EachRow(TheRecorder(), [&](const Row& row) { ending.anyFailed |= row.outcome == kFailed; });
    return ending;
}

void PutReport(const ReportHeader& header, const ReportClosing& closing,
               const std::function<void(const std::string&)>& put) {
    const Recorder& recorder = TheRecorder();
    put(HeaderJson(header) + "\n");
    EachRow(recorder, [&](const Row& row) { put(OutcomeJson(recorder, row) + "\n"); });
    const Totals totals = Count();
    std::string out = "{\"totals\": {";
    for (int result = kDone; result <= kSkipped; result++)
        out += std::string(result > kDone ? ", " : "") + "\"" + kResultNames[result] +
               "\": " + std::to_string(totals.results[result]);
    out += ", \"files\": " + std::to_string(totals.files) + ", \"directories\": " + std::to_string(totals.directories) +
           ", \"registry-values\": " + std::to_string(totals.values) +
           ", \"registry-keys\": " + std::to_string(totals.keys) +
           ", \"ini-entries\": " + std::to_string(totals.iniEntries) +
           ", \"restored-registry-values\": " + std::to_string(totals.restoredValues) +
           ", \"kept-shared\": " + std::to_string(totals.keptShared) +
           ", \"kept-not-empty\": " + std::to_string(totals.notEmpty) + "}}\n";
    put(out);
    put(ClosingJson(closing) + "\n");
}

std::string ReportText(const ReportHeader& header, const ReportClosing& closing) {
    std::string text;
    PutReport(header, closing, [&](const std::string& piece) { text += piece; });
    return text;
}

std::vector<std::string> LeftOutDriveNotes() {
    // The items BlameLeftOutDrive failed, by the drive their reasons name.
    const Recorder& recorder = TheRecorder();
    std::map<char, std::pair<int, std::string>> failed;
    const std::string_view lead = "drive ", middle = ": is left out: ";
    EachRow(recorder, [&](const Row& row) {
        const std::string_view reason = recorder.texts.View(row.reasonText);
        if (row.outcome != kFailed || reason.substr(0, lead.size()) != lead ||
            reason.substr(std::min(reason.size(), lead.size() + 1), middle.size()) != middle)
            return;
        auto& [count, why] = failed[reason[lead.size()]];
        count++;
        why = std::string(reason.substr(lead.size() + 1 + middle.size()));
    });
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
    const Recorder& recorder = TheRecorder();
    int phase = -1;
    EachRow(recorder, [&](const Row& row) {
        for (uint32_t at = row.firstChange; at != kNoChange; at = recorder.changes[at].next) {
            const CompactChange& recorded = recorder.changes[at];
            if (recorded.error != 0) continue;
            if (row.list != phase) {
                phase = row.list;
                std::fprintf(out, "%s:\n", kPhaseNames[phase]);
            }
            const std::string line = std::string("  ") + host::ChangeKindName(recorded.kind) + " " +
                                     std::string(recorder.texts.View(recorded.path)) +
                                     std::string(at < recorder.listings.size() ? recorder.texts.View(recorder.listings[at])
                                                                               : std::string_view());
            std::fprintf(out, "%s\n", line.c_str());
        }
    });
}

}  // namespace cli
