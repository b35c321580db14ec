// What the phases of one removal pass share.
#ifndef QUARN_REMOVAL_PASS_STATE_H
#define QUARN_REMOVAL_PASS_STATE_H

#include "win16.h"

#define PROGRESS_PREFIX_COUNT 9
#define PROGRESS_PREFIX_SIZE 64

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

// Phases 6 and 7.
void RemoveNewRegistryKeys(const RemovalPass* pass);
void RestoreChangedRegistryKeys(const RemovalPass* pass);

// Phase 8: Program Manager items, with the main window topmost meanwhile.
void RemoveProgmanIcons(const RemovalPass* pass);
// Starts DDEML, connects to Program Manager and reads its group list and
// every group's text into the application state.
void LoadProgmanGroups(void);
// Removes every Program Manager item that matches entry `index` of Icons.
void RemoveProgmanItem(int index);
// Sends one execute command, when there is a conversation.
void SendProgmanCommand(LPCSTR text);
// 1, with the group text marked, when no unmarked item line is left in it.
int MarkGroupIfEmpty(LPSTR text);
HDDEDATA CALLBACK ProgmanDdeCallback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item,
                                     HDDEDATA data, DWORD data1, DWORD data2);

#endif
