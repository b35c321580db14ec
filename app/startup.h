// The steps that WinMain and the inventory listing share.
#ifndef QUARN_APP_STARTUP_H
#define QUARN_APP_STARTUP_H

#include "win16.h"

// Offers the file-open dialog for the log; TRUE with the chosen path in
// `path` (256 bytes), FALSE when cancelled.
BOOL AskForLogPath(LPSTR path);
// Settles installLog.path from the command line's log path or the dialog.
void SettleLogPath(LPCSTR commandLinePath);
// Parses the log of installLog.path into the inventory and tells the run's
// listener how that went; TRUE when the log was read.
BOOL ReadSettledLog(void);

#endif
