/*
 * Paces the removal pass and paints its progress. ShowProgressStep invalidates the dialog and
 * pumps messages for a timer period; the WM_PAINT dispatched meanwhile reaches ProgressDlgProc,
 * which draws the bar from appState.progressDone and progressTotal. WM_INITDIALOG must come first,
 * as it stores the rectangle the painting uses. A cancel just sets appState.abortRequested, and
 * the current step still waits for its timer.
 */
#include "ui/progress.h"

#include "app/appstate.h"
#include "resources/resource_ids.h"
#include "ui/centre.h"

#define BAR_COLOUR RGB(0, 0, 127)
#define PERCENT_SIZE 16

ProgressBarRect progressBarRect;

void ShowProgressStep(HWND dialog, LPCSTR text)
{
    // Without its main window no timer can fire: the pass ends as after
    // Cancel.
    if (!IsWindow(appState.mainWindow)) {
        appState.abortRequested = 1;
        return;
    }
    if (dialog != 0) {
        if (text != NULL)
            SetDlgItemText(dialog, IDC_PROGRESS_TEXT, text);
        // A null region marks the whole client area; FALSE leaves the background unerased, which
        // spares the bar a flicker at each step.
        InvalidateRgn(dialog, 0, FALSE);
    }
    // Set before the timer exists; the loop below waits until the handling of a dispatched message
    // has cleared it.
    appState.timerPending = 1;
    if (SetTimer(appState.mainWindow, PROGRESS_TIMER_ID, PROGRESS_TIMER_PERIOD, NULL) == 0) {
        // No timer to wait for: the step ends at once.
        appState.timerPending = 0;
        return;
    }

    MSG message;
    for (;;) {
        if (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The main window is gone; its timer with it. The quit is
                // left for the program's last loop.
                PostQuitMessage((int)message.wParam);
                appState.abortRequested = 1;
                break;
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
            continue;
        }
        // Tested only once the queue is empty, so messages already waiting, paints and clicks
        // included, are handled before the step ends.
        if (!appState.timerPending)
            break;
        if (!IsWindow(appState.mainWindow)) {
            appState.abortRequested = 1;
            break;
        }
    }
    // Each way out of the loop comes through here. The timer is periodic and would otherwise go on
    // firing after the step.
    appState.timerPending = 0;
    KillTimer(appState.mainWindow, PROGRESS_TIMER_ID);
}

static void InitProgressDialog(HWND dialog)
{
    HWND bar = GetDlgItem(dialog, IDC_PROGRESS_BAR);
    if (bar != 0) {
        RECT rect;
        GetWindowRect(bar, &rect);
        POINT topLeft;
        POINT bottomRight;
        // One pixel comes off each side, the ring where PaintProgressBar may draw its frame: a
        // control from 100 to 301 gives 101 to 300, before the change to client coordinates.
        topLeft.x = rect.left + 1;
        topLeft.y = rect.top + 1;
        bottomRight.x = rect.right - 1;
        bottomRight.y = rect.bottom - 1;
        ScreenToClient(dialog, &topLeft);
        ScreenToClient(dialog, &bottomRight);
        progressBarRect.left = (short)topLeft.x;
        progressBarRect.top = (short)topLeft.y;
        progressBarRect.right = (short)bottomRight.x;
        progressBarRect.bottom = (short)bottomRight.y;
        if (!appState.ctl3dActive)
            ShowWindow(bar, SW_HIDE);
    }
    CentreDialog(dialog);
}

static void PaintProgressBar(HWND dialog)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    LONG barWidth = progressBarRect.right - progressBarRect.left;
    LONG barHeight = progressBarRect.bottom - progressBarRect.top;

    // An empty inventory has nothing to count: the bar stays empty at 0%.
    LONG filled = 0;
    LONG percent = 0;
    if (appState.progressTotal != 0) {
        // Multiplying before dividing keeps the integer result from dropping to 0: 3 of 8 on a bar
        // 200 wide fills 75 and shows 37%.
        filled = barWidth * appState.progressDone / appState.progressTotal;
        percent = (LONG)appState.progressDone * 100 / appState.progressTotal;
    }
    char text[PERCENT_SIZE];
    int length = wnsprintf(text, PERCENT_SIZE, "%3d%%", (int)percent);
    SIZE extent;
    GetTextExtentPoint(dc, text, length, &extent);
    int x = progressBarRect.left + (int)(barWidth - extent.cx) / 2;
    int y = progressBarRect.top + (int)(barHeight - extent.cy) / 2;

    // The same text is drawn twice at one place, each time clipped to one part and with the
    // colours swapped, so the digits change colour where the filled edge crosses them. ETO_OPAQUE
    // also fills the part's background.
    RECT part;
    part.left = progressBarRect.left;
    part.top = progressBarRect.top;
    part.right = progressBarRect.left + (int)filled;
    part.bottom = progressBarRect.bottom;
    SetBkColor(dc, BAR_COLOUR);
    SetTextColor(dc, appState.buttonFaceColor);
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &part, text, (UINT)length, NULL);

    part.left = progressBarRect.left + (int)filled + 1;
    part.right = progressBarRect.right;
    SetBkColor(dc, appState.buttonFaceColor);
    SetTextColor(dc, BAR_COLOUR);
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &part, text, (UINT)length, NULL);

    // InitProgressDialog hid the control in this case, so the border is drawn here, just outside
    // the bar.
    if (!appState.ctl3dActive) {
        RECT frame;
        frame.left = progressBarRect.left - 1;
        frame.top = progressBarRect.top - 1;
        frame.right = progressBarRect.right + 1;
        frame.bottom = progressBarRect.bottom + 1;
        FrameRect(dc, &frame, (HBRUSH)GetStockObject(BLACK_BRUSH));
    }
    EndPaint(dialog, &paint);
}

BOOL CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        InitProgressDialog(dialog);
        return TRUE;
    case WM_PAINT:
        PaintProgressBar(dialog);
        return FALSE;
    case WM_COMMAND:
        // Any command, Cancel's click or Escape's, asks the pass to stop; the
        // dialog stays until the pass destroys it.
        appState.abortRequested = 1;
        return FALSE;
    default:
        return FALSE;
    }
}
