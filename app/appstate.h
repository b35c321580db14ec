// AppState: the one process-wide record of handles, flags, counters and
// shared text buffers through which the main flow, the windows, the dialogs
// and the removal pass talk to each other. The log's own path and title are
// the log's (installlog/install_log.h); the conversation with Program
// Manager is the icons phase's (removal/progman_state.h).
#ifndef QUARN_APP_APPSTATE_H
#define QUARN_APP_APPSTATE_H

#include "win16.h"

#define MESSAGE_SIZE 512

// How the user chose to uninstall: the command ids of the uninstall-type
// dialog. Cancel ends the run before anything is removed.
enum UninstallType {
    Cancel = 2,
    Automatic = 1000,
    Custom = 1001
};

struct AppState {
    HINSTANCE instance;
    HWND mainWindow;
    short silent;
    LPSTR windowTitle;  // NULL when absent
    BOOL ctl3dActive;
    COLORREF buttonFaceColor;

    LPSTR captionText;   // 256 bytes
    LPSTR messageText;   // 512 bytes
    LPSTR footerText;    // 256 bytes
    BYTE selectKind;
    short selectCount;

    short progressTotal;
    short progressDone;
    short abortRequested;
    short timerPending;
    short screenWidth;
    short screenHeight;
};

extern AppState appState;

// Creates the text buffers, Program Manager's group slots and the empty
// inventory. FALSE when memory ran out; what was made is released.
BOOL CreateAppState(void);
// Releases everything CreateAppState and the parse made. Safe to call when
// creation failed or never happened.
void ReleaseAppState(void);

#endif
