// The main window: a full-screen backdrop behind the dialogs.
#ifndef QUARN_APP_MAINWINDOW_H
#define QUARN_APP_MAINWINDOW_H

#include "win16.h"

#define MAIN_WINDOW_CLASS "KRVTUninstall"

BOOL RegisterMainWindowClass(HINSTANCE instance);
// Creates, titles and (unless silent) shows the main window; 0 on failure.
int CreateMainWindow(HINSTANCE instance);
LRESULT CALLBACK BackdropWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
