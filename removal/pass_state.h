// What the phases of one removal pass share.
#ifndef QUARN_REMOVAL_PASS_STATE_H
#define QUARN_REMOVAL_PASS_STATE_H

#include "app/run_events.h"
#include "win16.h"

#define PROGRESS_PREFIX_COUNT 9
#define PROGRESS_PREFIX_SIZE 64

// What became of one item, for its RunItemEnded event.
struct PassOutcome {
    int result;  // a RunItemResult
    int reason;  // a RunReason
    DWORDLONG countBefore;
    DWORDLONG countAfter;
    long filesLeft;
};

struct RemovalPass {
    int type;
    HWND dialog;  // 0 in silent runs, or when the dialog could not be made
    char prefixes[PROGRESS_PREFIX_COUNT][PROGRESS_PREFIX_SIZE];
};

// The prefix of a phase's messages, by string id (29 to 37).
LPCSTR PassPrefix(const RemovalPass* pass, UINT stringId);
// TRUE when an entry of a phase with the ordinary rule is handled.
BOOL EntryHandled(const RemovalPass* pass, short selected);
// Puts the prefix and the item into messageText and shows the step.
void ShowStepWithText(const RemovalPass* pass, UINT prefixId, LPCSTR item);
void ShowStepWithPath(const RemovalPass* pass, UINT prefixId, LPCSTR path);

// The events of the pass (pass_events.cpp). An item's text is the line
// --list shows for it, unless `text` names another (the log's path, which
// is then its path too).
void PublishPhaseBegun(RunList list);
void PublishItemBegun(RunList list, int index, LPCSTR text);
void PublishItemEnded(RunList list, int index, const PassOutcome* outcome);
void EndItem(RunList list, int index, int result, int reason);
void PublishQuestionAnswered(LPCSTR path, BOOL yes, int answeredBy);
// Every item from `index` of `list` on, to the end of the last list, as not
// reached: the pass stopped before them.
void PublishNotReached(RunList list, int index);
// Every item of every list, when the pass never runs: skipped, `reason`
// saying why.
void PublishPassNotRun(int reason);
// Every item of every list as listed (RunItemListed), for a reading of the
// log that runs no pass.
void PublishInventoryListed(void);
void PublishPassEnded(BOOL stopped);

// Phases 6 and 7; FALSE when the pass was stopped in them.
BOOL RemoveNewRegistryKeys(const RemovalPass* pass);
BOOL RestoreChangedRegistryKeys(const RemovalPass* pass);

// Phase 8: Program Manager items, with the main window topmost meanwhile.
BOOL RemoveProgmanIcons(const RemovalPass* pass);
// Starts DDEML, connects to Program Manager and reads its group list and
// every group's text into progmanState.
void LoadProgmanGroups(void);
// Removes every Program Manager item that matches entry `index` of Icons;
// the number of items Program Manager deleted.
int RemoveProgmanItem(int index);
// Sends one execute command, when there is a conversation; TRUE when
// Program Manager carried it out.
BOOL SendProgmanCommand(LPCSTR text);
// 1, with the group text marked, when no unmarked item line is left in it.
int MarkGroupIfEmpty(LPSTR text);
HDDEDATA CALLBACK ProgmanDdeCallback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item,
                                     HDDEDATA data, DWORD data1, DWORD data2);

#endif
