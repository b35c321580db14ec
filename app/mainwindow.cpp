/*
 * Registers the backdrop's window class and creates the main window from it, leaving the handle in
 * appState for later dialogs to use as their owner. The class must be registered first, and
 * appState.windowTitle and appState.silent must be set before CreateMainWindow reads them.
 */
#include "app/mainwindow.h"

#include "app/appstate.h"
#include "resources/resource_ids.h"

// A sizing frame and a system menu, no minimise or maximise box.
#define MAIN_WINDOW_STYLE (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)

BOOL RegisterMainWindowClass(HINSTANCE instance)
{
    WNDCLASS windowClass;
    windowClass.style = 0;
    windowClass.lpfnWndProc = BackdropWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_UNINSTALL));
    windowClass.hCursor = LoadCursor(0, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszMenuName = NULL;
    windowClass.lpszClassName = MAIN_WINDOW_CLASS;
    return RegisterClass(&windowClass);
}

int CreateMainWindow(HINSTANCE instance)
{
    appState.instance = instance;
    appState.mainWindow = CreateWindow(MAIN_WINDOW_CLASS, " ", MAIN_WINDOW_STYLE, 0, 0, 640, 480,
                                       0, 0, instance, NULL);
    if (appState.mainWindow == 0)
        return 0;

    // Declared outside the if because text may point into it until SetWindowText has run.
    char appName[256];
    LPCSTR text = appState.windowTitle;
    if (text == NULL) {
        LoadString(instance, IDS_APP_NAME, appName, sizeof(appName));
        text = appName;
    }
    SetWindowText(appState.mainWindow, text);
    if (!appState.silent)
        ShowWindow(appState.mainWindow, SW_SHOWMAXIMIZED);
    // Paints the backdrop at once instead of waiting for a message loop.
    UpdateWindow(appState.mainWindow);
    return 1;
}
