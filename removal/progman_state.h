// The icons phase's conversation with Program Manager over DDE, and the
// group texts Program Manager gave in it.
#ifndef QUARN_REMOVAL_PROGMAN_STATE_H
#define QUARN_REMOVAL_PROGMAN_STATE_H

#include "win16.h"

#define PROGMAN_GROUP_SLOTS 128

struct ProgmanState {
    DWORD ddeInstance;
    DWORD conversation;
    LPSTR groups[PROGMAN_GROUP_SLOTS];  // empty text when a slot has none
    // Whether a group's reply did not fit the reply buffer, so that its text
    // lacks items Program Manager has: such a group is never judged empty.
    BOOL groupCut[PROGMAN_GROUP_SLOTS];
    LPSTR groupListText;                // NULL when absent
};

extern ProgmanState progmanState;

// Makes every group slot an empty text; FALSE when memory ran out.
BOOL CreateProgmanState(void);
// Releases the group texts and the group list. Safe to call when creation
// failed or never happened.
void ReleaseProgmanState(void);

#endif
