/*
 * Sets up and tears down the storage behind the shared state: zero-filled text buffers, then
 * Program Manager's state, then the inventory, each later step only if those before it succeeded.
 */
#include "app/appstate.h"

#include <stdlib.h>

#include "installlog/inventory.h"
#include "removal/progman_state.h"

AppState appState;

#define STATE_TEXT_SIZE 256

static LPSTR NewText(size_t size)
{
    return (LPSTR)calloc(1, size);
}

BOOL CreateAppState(void)
{
    appState.captionText = NewText(STATE_TEXT_SIZE);
    appState.messageText = NewText(MESSAGE_SIZE);
    appState.footerText = NewText(STATE_TEXT_SIZE);
    BOOL made = appState.captionText != NULL && appState.messageText != NULL && appState.footerText != NULL;
    if (made)
        made = CreateProgmanState();
    if (made)
        made = CreateInventory();
    if (!made)
        ReleaseAppState();
    return made;
}

// Clearing the pointer lets a second release do nothing, since free accepts NULL.
static void FreeText(LPSTR* text)
{
    free(*text);
    *text = NULL;
}

void ReleaseAppState(void)
{
    ReleaseInventory();
    ReleaseProgmanState();
    FreeText(&appState.captionText);
    FreeText(&appState.messageText);
    FreeText(&appState.footerText);
}
