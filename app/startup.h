// The steps that WinMain and the inventory listing share.
#ifndef QUARN_APP_STARTUP_H
#define QUARN_APP_STARTUP_H

#include "win16.h"

// Offers the file-open dialog for the log; TRUE with the chosen path in
// `path` (256 bytes), FALSE when cancelled.
BOOL AskForLogPath(LPSTR path);
// Settles appState.logPath from the command line's log path or the dialog.
void SettleLogPath(LPCSTR commandLinePath);

#endif
