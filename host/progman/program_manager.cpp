/*
 * Answers DDE requests with text about the Start Menu and carries out execute strings that choose
 * a group or delete from it. An execute string is parsed whole, then Run hands each command to its
 * handler, which reads the group afresh from the current machine. The handlers share only the
 * active group's name: ShowGroup must set it before DeleteItem can work, while DeleteGroup takes
 * its own name. That name belongs to the server object, not to a conversation, so it outlasts both
 * an execute and a disconnect.
 */
#include "host/progman/program_manager.h"

#include <memory>

#include "host/ddeml/dde_server.h"
#include "host/machine/changes.h"
#include "host/machine/names.h"
#include "host/progman/progman_commands.h"
#include "host/progman/progman_text.h"
#include "host/progman/start_menu.h"
#include "host/screen/trace.h"

namespace host::progman {

namespace {

const char kService[] = "PROGMAN";
const char kGroupsItem[] = "GROUPS";
constexpr int kLowestShowCode = 1;
constexpr int kHighestShowCode = 8;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsShowCode(const std::string& text) {
    // Digits alone, two at most, keep std::stoi from throwing on text or on a huge number. "08"
    // passes as 8; "0", "9" and "-1" do not.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    int code = std::stoi(text);
    return code >= kLowestShowCode && code <= kHighestShowCode;
}

class ProgramManager : public dde::Server {
public:
    explicit ProgramManager(const ProgramManagerOptions& options) : options_(options) {}

    bool AcceptsTopic(const std::string& topic) override {
        // An empty topic is taken as well as the service's own name, in any case.
        return topic.empty() || names::EqualsIgnoringCase(topic, kService);
    }
    void Connected(const std::string&) override { TraceEvent("program manager: conversation begins"); }
    void Disconnected(const std::string&) override { TraceEvent("program manager: conversation ends"); }

    dde::Answer Request(const std::string&, const std::string& item, UINT format, std::string* data) override {
        if (!options_.answers) return dde::Answer::NoAnswer;
        Machine* machine = CurrentMachine();
        // CF_TEXT is the one format served; a request in another gets a refusal at once, unlike
        // the silence of NoAnswer above.
        if (format != CF_TEXT || machine == nullptr) return dde::Answer::NotProcessed;
        if (names::EqualsIgnoringCase(item, kGroupsItem)) {
            *data = GroupListText(ListGroups(*machine));
            return dde::Answer::Done;
        }
        StartMenuGroup group;
        if (!ReadGroup(*machine, item, &group)) return dde::Answer::NotProcessed;
        *data = GroupText(group);
        return dde::Answer::Done;
    }

    dde::Answer Execute(const std::string&, const std::string& execute) override {
        // Called before the test of answers, so the callback sees the string even when the server
        // plays a hung one.
        if (options_.onExecute) options_.onExecute(execute);
        if (!options_.answers) return dde::Answer::NoAnswer;
        std::vector<ProgmanCommand> commands;
        // A command that fails leaves no group active, so that what follows
        // it never acts on the group an earlier command chose.
        if (!ParseProgmanCommands(execute, &commands)) {
            activeGroup_.clear();
            TraceEvent("program manager: " + Quoted(execute) + " -> not a command");
            return dde::Answer::NotProcessed;
        }
        // Nothing runs until the whole string has parsed: a missing "]" at the end stops the
        // commands before it too. A command that fails while running is different, since those
        // already done are not undone.
        for (const ProgmanCommand& command : commands) {
            std::string outcome;
            bool done = Run(command, &outcome);
            TraceEvent("program manager: " + command.text + " -> " + outcome);
            if (!done) {
                activeGroup_.clear();
                return dde::Answer::NotProcessed;
            }
        }
        return dde::Answer::Done;
    }

private:
    bool Run(const ProgmanCommand& command, std::string* outcome) {
        Machine* machine = CurrentMachine();
        const std::vector<std::string>& arguments = command.arguments;
        if (machine == nullptr) {
            *outcome = "no machine";
            return false;
        }
        // A wrong argument count or a show code outside 1 to 8 falls through to "unknown command",
        // just as an unknown name does. The show code is only checked; ShowGroup never receives
        // it.
        if (names::EqualsIgnoringCase(command.name, "ShowGroup") && arguments.size() == 2 &&
            IsShowCode(arguments[1]))
            return ShowGroup(*machine, arguments[0], outcome);
        if (names::EqualsIgnoringCase(command.name, "DeleteItem") && arguments.size() == 1)
            return DeleteItem(*machine, arguments[0], outcome);
        if (names::EqualsIgnoringCase(command.name, "DeleteGroup") && arguments.size() == 1)
            return DeleteGroup(*machine, arguments[0], outcome);
        *outcome = "unknown command";
        return false;
    }

    bool ShowGroup(const Machine& machine, const std::string& name, std::string* outcome) {
        StartMenuGroup group;
        if (!ReadGroup(machine, name, &group)) {
            *outcome = "no group " + Quoted(name);
            return false;
        }
        // Keeps the name as ReadGroup gives it, not as the client spelled it. Only the name is
        // held, so later commands see the group as it is by then.
        activeGroup_ = group.name;
        *outcome = "group " + Quoted(group.name) + " active";
        return true;
    }

    bool DeleteItem(Machine& machine, const std::string& name, std::string* outcome) {
        StartMenuGroup group;
        // Reading the group again also catches one that has gone since ShowGroup chose it.
        if (activeGroup_.empty() || !ReadGroup(machine, activeGroup_, &group)) {
            *outcome = "no active group";
            return false;
        }
        if (group.ambiguous) {
            // The item may be in either folder: nothing is deleted.
            Resolved file;
            const std::string path = group.path + "\\" + name + ".lnk";
            // Resolve runs here only to give the refusal its file and error code; the branch
            // returns before any delete.
            RefuseUnresolved(ChangeKind::DeleteFile, file, machine.Resolve(path, NameMatch::Win32, &file));
            *outcome = "cannot delete " + path + ": more than one folder answers to " + Quoted(group.name);
            return false;
        }
        // The first item whose name matches decides the outcome: if its shortcut cannot be
        // deleted, no later item is tried.
        for (const StartMenuItem& item : group.items) {
            if (!names::EqualsIgnoringCase(item.name, name)) continue;
            if (!DeleteShortcut(machine, item.path)) {
                *outcome = "cannot delete " + item.path;
                return false;
            }
            *outcome = "deleted " + item.path;
            return true;
        }
        *outcome = "no item " + Quoted(name) + " in group " + Quoted(group.name);
        return false;
    }

    bool DeleteGroup(Machine& machine, const std::string& name, std::string* outcome) {
        StartMenuGroup group;
        if (!ReadGroup(machine, name, &group)) {
            *outcome = "no group " + Quoted(name);
            return false;
        }
        // Done before the folder is touched, so a group that ends up kept is no longer active
        // either, and DeleteItem needs a new ShowGroup.
        if (names::EqualsIgnoringCase(activeGroup_, group.name)) activeGroup_.clear();
        // Only an empty group goes: its items are deleted one by one first,
        // so nothing in it is ever lost with the folder.
        Resolved folder;
        std::vector<DirEntry> left;
        const int resolved = machine.Resolve(group.path, NameMatch::Win32, &folder);
        if (resolved != kOk) RefuseUnresolved(ChangeKind::RemoveDirectory, folder, resolved);
        // The order matters: the folder is listed only once it has resolved, and removed only once
        // the listing succeeded and came back empty. A single entry of whatever kind keeps it.
        if (resolved != kOk || machine.List(folder, &left) != kOk ||
            !left.empty() || machine.RemoveDirectory(folder) != kOk) {
            *outcome = "kept " + group.path + ": it is not empty";
            return false;
        }
        *outcome = "deleted " + group.path;
        return true;
    }

    static bool DeleteShortcut(Machine& machine, const std::string& path) {
        Resolved file;
        const int resolved = machine.Resolve(path, NameMatch::Win32, &file);
        if (resolved != kOk) RefuseUnresolved(ChangeKind::DeleteFile, file, resolved);
        // A path can resolve without naming an existing file, so exists is tested before
        // DeleteFile is called.
        return resolved == kOk && file.exists && machine.DeleteFile(file) == kOk;
    }

    ProgramManagerOptions options_;
    // Empty means no active group. Set by ShowGroup alone; cleared by a failed command, by an
    // execute that does not parse and by DeleteGroup on this group.
    std::string activeGroup_;
};

}  // namespace

void StartProgramManager(const ProgramManagerOptions& options) {
    // The server copies the options, so changing the caller's struct afterwards has no effect on
    // it.
    dde::RegisterServer(kService, std::make_shared<ProgramManager>(options));
}

// Uses the same name as the registration above; the two must stay equal for the server to be found
// and ended.
void StopProgramManager() { dde::UnregisterServer(kService); }

}  // namespace host::progman
