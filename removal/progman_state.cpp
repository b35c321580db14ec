/*
 * Owns the heap texts behind the shared `progmanState`: creation gives each slot its own one-byte
 * empty string, and release frees them and resets the pointers.
 */
#include "removal/progman_state.h"

#include <stdlib.h>

ProgmanState progmanState;

BOOL CreateProgmanState(void)
{
    progmanState.groupListText = NULL;
    for (int slot = 0; slot < PROGMAN_GROUP_SLOTS; slot++) {
        progmanState.groups[slot] = (LPSTR)calloc(1, 1);
        if (progmanState.groups[slot] == NULL) {
            // The failed slot holds NULL, which free ignores.
            ReleaseProgmanState();
            return FALSE;
        }
    }
    return TRUE;
}

void ReleaseProgmanState(void)
{
    for (int slot = 0; slot < PROGMAN_GROUP_SLOTS; slot++) {
        free(progmanState.groups[slot]);
        progmanState.groups[slot] = NULL;
    }
    free(progmanState.groupListText);
    progmanState.groupListText = NULL;
}
