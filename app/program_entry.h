// What a runner needs to start the program, as a loader reads an
// executable's header: the module's name and resources to load it by, and
// the answers the runner may give in advance to the uninstall-type question
// and to the one question the pass asks. The entry points themselves are in
// app/winmain.h, the command line they take in app/cmdline.h, and what a run
// does is told through app/run_events.h.
#ifndef QUARN_APP_PROGRAM_ENTRY_H
#define QUARN_APP_PROGRAM_ENTRY_H

#include "win16.h"

// The module's name, as the loader registers it.
#define PROGRAM_MODULE_NAME "UNINST"
// Every resource of the program, ended by an entry whose type is NULL.
const RESOURCE_ENTRY* ProgramModuleResources(void);

// How the shared-file question ("Remove Shared File?") is answered.
enum RunSharedAnswer {
    RunSharedAsk,     // the message box is shown; a silent run, which asks nobody, answers Yes
    RunSharedRemove,  // Yes without asking, as the runner was told
    RunSharedKeep     // No without asking, as the runner was told
};
void SetSharedFileAnswer(RunSharedAnswer answer);
RunSharedAnswer SharedFileAnswer(void);

// How the uninstall-type question ("Select Type of Uninstall") is answered
// when the command line's /A did not choose the automatic way.
enum RunTypeAnswer {
    RunTypeAsk,             // the dialog is shown
    RunTypeGivenAutomatic,  // the automatic way without asking, as the runner was told
    RunTypeGivenCustom      // the custom way without asking, as the runner was told
};
void SetUninstallTypeAnswer(RunTypeAnswer answer);
RunTypeAnswer UninstallTypeAnswer(void);

#endif
