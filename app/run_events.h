// The program's seam with whoever runs it: what a run does, told as it
// happens. (How to start it, and the answer it may be given in advance, are
// in app/program_entry.h.)
//
// A listener set with SetRunEventProc receives each event as it happens, in
// this order:
//
//   RunLogRead            the log was read (or could not be): its path, title
//   RunTypeChosen         how to uninstall, and who chose it
//   RunSelectionEnded     custom only: one per selection dialog shown
//   RunPhaseBegun         each phase of the pass, the log itself first
//     RunItemBegun        each item of the phase's list, handled or not
//     RunQuestionAnswered a question the item asked, and who answered it
//     RunItemEnded        what became of the item, and why
//   RunPassEnded          the pass is over; whether it was stopped
//
// When the pass never runs (the type dialog or a selection dialog was
// cancelled, or the type dialog could not be shown), each item of every
// list is still told, begun and ended as skipped with why, without a phase.
//
// PublishInventory (app/winmain.h), which reads the log and runs no pass,
// tells RunLogRead and then RunItemListed for each item of every list.
//
// Every change the platform makes between an item's begun and ended events
// is that item's. The events carry the program's own decisions (which items
// a phase handles and why one is kept); the changes themselves are the
// platform's to tell.
#ifndef QUARN_APP_RUN_EVENTS_H
#define QUARN_APP_RUN_EVENTS_H

#include "win16.h"

// The lists, numbered as --list shows them; the log itself comes last.
enum RunList {
    RunPrivateFiles = 0,
    RunSystemFiles = 1,
    RunDirectories = 2,
    RunIniFiles = 3,
    RunIniEdits = 4,
    RunNewRegKeys = 5,
    RunChangedRegKeys = 6,
    RunIcons = 7,
    RunTheLog = 8
};
#define RUN_LIST_COUNT 9

enum RunEventKind {
    RunLogRead,
    RunTypeChosen,
    RunSelectionEnded,
    RunPhaseBegun,
    RunItemBegun,
    RunQuestionAnswered,
    RunItemEnded,
    RunPassEnded,
    RunItemListed
};

// RunLogRead: `text` the log's Windows path ("" when none was chosen),
// `title` the product title of a valid log.
enum RunLogResult {
    RunLogNotChosen,  // no path given, and the file-open dialog cancelled
    RunLogValid,
    RunLogCannotOpen,
    RunLogInvalid
};

// RunTypeChosen.
enum RunUninstallType {
    RunTypeAutomatic,  // by the command line's /A, or in the type dialog
    RunTypeCustom,
    RunTypeCancelled,  // the person cancelled the type dialog
    RunTypeNotShown    // the dialog could not be shown: nothing is removed
};

// RunItemEnded: what became of the item.
enum RunItemResult {
    RunHandled,  // undone, as far as anything needed undoing
    RunSkipped,  // nothing to do: `reason` says why
    RunKept,     // left as it is on purpose: `reason` says why
    RunFailed    // the platform refused what would undo it
};

enum RunReason {
    RunNoReason,
    RunNotSelected,         // not chosen in the custom uninstall's dialog
    RunNotFound,            // nothing of it is there
    RunNotReached,          // the pass stopped before it
    RunNotInDatabase,       // the registration database keeps no such entry
    RunSharedCountLowered,  // `countBefore` -> `countAfter`
    RunSharedAnsweredNo,    // the shared-file question was answered No
    RunSystemFileNotChosen, // the automatic way leaves a system file
    RunNoSharedCount,       // a system file without a count to release
    RunNotEmpty,            // a directory still holds `filesLeft` files
    RunKeyHoldsValues,      // the value went, its key holds others
    RunKeyHoldsSubkeys,     // the key holds subkeys, and stays
    RunCancelledBeforePass, // the type or a selection dialog was cancelled
    RunTypeDialogNotShown   // the type dialog could not be shown: no pass
};

// RunQuestionAnswered: the one question the pass asks.
enum RunQuestion {
    RunRemoveSharedFile  // `text`: the file whose last reference goes
};

enum RunAnsweredBy {
    RunAnsweredInBox,     // the message box was shown; who answered it is the runner's to know
    RunAnsweredSilently,  // a silent run answers Yes without asking
    RunAnsweredByOption,  // the runner's answer given in advance (SetSharedFileAnswer,
                          // SetUninstallTypeAnswer)
    RunAnsweredByCommandLine  // the program's command line decided (/A)
};

struct RunEvent {
    RunEventKind kind;
    RunList list;    // phase and item events
    int index;       // item events: the item's place in its list
    LPCSTR text;     // the item as --list shows it; the log's path; the question's file
    LPCSTR path;     // RunItemBegun, RunItemListed: the file the item names, as the log names it ("" for none)
    LPCSTR title;    // RunLogRead
    int logResult;   // RunLogRead: a RunLogResult
    int type;        // RunTypeChosen: a RunUninstallType
    BOOL accepted;   // RunSelectionEnded: Continue, not Cancel
    BOOL stopped;    // RunPassEnded: Cancel, or the main window closed
    int result;      // RunItemEnded: a RunItemResult
    int reason;      // RunItemEnded: a RunReason
    DWORDLONG countBefore, countAfter;  // RunSharedCountLowered
    long filesLeft;                // RunNotEmpty
    int question;    // RunQuestionAnswered: a RunQuestion
    BOOL answerYes;
    int answeredBy;  // RunQuestionAnswered, RunTypeChosen: a RunAnsweredBy
};

typedef void (*RunEventProc)(const RunEvent* event, LPVOID context);

// One listener at a time; NULL removes it.
void SetRunEventProc(RunEventProc proc, LPVOID context);
// Hands the event to the listener, if there is one.
void PublishRunEvent(const RunEvent* event);

#endif
