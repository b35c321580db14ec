/*
 * Moves a dialog to the middle of the stored screen size: 400 wide on 640, it starts at 120.
 */
#include "ui/centre.h"

#include "app/appstate.h"

void CentreDialog(HWND dialog)
{
    RECT rect;
    GetWindowRect(dialog, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // Signed divisions, truncated toward zero.
    MoveWindow(dialog, (appState.screenWidth - width) / 2, (appState.screenHeight - height) / 2, width, height,
               FALSE);
}
