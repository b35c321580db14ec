// Program Manager as a DDE server (service and topic "PROGMAN") over the
// machine image's Start Menu (start_menu.h). It answers the request of the
// item "GROUPS" and of each group's name in CF_TEXT (progman_text.h), and
// executes ShowGroup(name,n), DeleteItem(name) and DeleteGroup(name):
//
//  - ShowGroup makes a group the active one;
//  - DeleteItem deletes the item's shortcut file from the active group;
//  - DeleteGroup deletes the group's shortcut files, then its folder once
//    that is empty: anything else in it stays, and with it the folder.
//
// Group and item names match without regard to case. A command that names
// nothing that exists changes nothing; the commands of one execute run in
// order up to the first that fails, and then the execute is not processed.
// Each command leaves a trace line saying what it did.
#ifndef QUARN_HOST_PROGMAN_PROGRAM_MANAGER_H
#define QUARN_HOST_PROGMAN_PROGRAM_MANAGER_H

#include <functional>
#include <string>

namespace host::progman {

struct ProgramManagerOptions {
    // False: a Program Manager that hangs: it takes the conversation but
    // answers no request and no command, so each costs the client its
    // time-out.
    bool answers = true;
    // Tests: told of each execute string as it arrives.
    std::function<void(const std::string&)> onExecute;
};

// Starts Program Manager (again, with no active group), registered with the
// DDEML under "PROGMAN". The session starts one with the default options.
void StartProgramManager(const ProgramManagerOptions& options = ProgramManagerOptions());
// Ends it: connecting to "PROGMAN" then fails.
void StopProgramManager();

}  // namespace host::progman

#endif
