#include "app/appstate.h"

#include <stdlib.h>

#include "installlog/inventory.h"

AppState appState;

#define STATE_TEXT_SIZE 256

static LPSTR NewText(size_t size)
{
    return (LPSTR)calloc(1, size);
}

BOOL CreateAppState(void)
{
    appState.productTitle = NewText(STATE_TEXT_SIZE);
    appState.captionText = NewText(STATE_TEXT_SIZE);
    appState.messageText = NewText(MESSAGE_SIZE);
    appState.footerText = NewText(STATE_TEXT_SIZE);
    appState.readerBuffer = (BYTE*)calloc(1, READER_BUFFER_SIZE);
    BOOL made = appState.productTitle != NULL && appState.captionText != NULL &&
                appState.messageText != NULL && appState.footerText != NULL &&
                appState.readerBuffer != NULL;
    for (int slot = 0; made && slot < PROGMAN_GROUP_SLOTS; slot++) {
        appState.progmanGroups[slot] = NewText(1);
        made = appState.progmanGroups[slot] != NULL;
    }
    appState.groupListText = NULL;
    if (made)
        made = CreateInventory();
    if (!made)
        ReleaseAppState();
    return made;
}

static void FreeText(LPSTR* text)
{
    free(*text);
    *text = NULL;
}

void ReleaseAppState(void)
{
    ReleaseInventory();
    for (int slot = 0; slot < PROGMAN_GROUP_SLOTS; slot++)
        FreeText(&appState.progmanGroups[slot]);
    FreeText(&appState.groupListText);
    FreeText(&appState.productTitle);
    FreeText(&appState.captionText);
    FreeText(&appState.messageText);
    FreeText(&appState.footerText);
    free(appState.readerBuffer);
    appState.readerBuffer = NULL;
}
