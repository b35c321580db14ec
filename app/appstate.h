// AppState: the one process-wide record of handles, flags, counters and
// shared text buffers through which the main flow, the windows, the dialogs
// and the removal pass talk to each other.
#ifndef QUARN_APP_APPSTATE_H
#define QUARN_APP_APPSTATE_H

#include "win16.h"

#define PROGMAN_GROUP_SLOTS 128
#define MESSAGE_SIZE 512
#define READER_BUFFER_SIZE 1024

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
    char logPath[256];
    BOOL ctl3dActive;
    COLORREF buttonFaceColor;

    LPSTR productTitle;  // 256 bytes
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

    DWORD ddeInstance;
    DWORD progmanConversation;
    LPSTR progmanGroups[PROGMAN_GROUP_SLOTS];  // empty text when a slot has none
    LPSTR groupListText;                       // NULL when absent

    BYTE* readerBuffer;  // the log reader's 1024-byte buffer
};

extern AppState appState;

// Creates the text buffers, the reader's buffer, the group slots and the
// empty inventory. FALSE when memory ran out; what was made is released.
BOOL CreateAppState(void);
// Releases everything CreateAppState and the parse made. Safe to call when
// creation failed or never happened.
void ReleaseAppState(void);

#endif
