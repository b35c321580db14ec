#include "app/mainwindow.h"

#include "installlog/appstate.h"

LRESULT CALLBACK BackdropWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // The paint covers everything, so the class brush never shows.
        return 1;
    case WM_TIMER:
        appState.timerPending = 0;
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
