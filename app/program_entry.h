// What a runner needs to start the program, as a loader reads an
// executable's header: the module's name and resources to load it by, the
// answers the runner may give in advance to the uninstall-type question and
// to the one question the pass asks, and whether the log it shows offers its
// own directory. The entry points themselves are in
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

// Whether the parser offers the log's own directory for removal. A runner
// that shows the program a long log in parts leaves it out of the parts
// before the one that ends the log's files, so that the directory is walked
// once, after every file of the log had its round, as it is in one run over
// the whole log.
enum RunLogDirectory {
    RunLogDirectoryOffered,  // as the log's path says
    RunLogDirectoryLeftOut   // left for a later part of the log
};
void SetLogDirectoryOffer(RunLogDirectory offer);
RunLogDirectory LogDirectoryOffer(void);

#endif
