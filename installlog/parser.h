// The installation log's parser: turns INSTALL.LOG into the inventory.
#ifndef QUARN_INSTALLLOG_PARSER_H
#define QUARN_INSTALLLOG_PARSER_H

#include "win16.h"

// 0 when the log was read to its end into the inventory; 1 when it cannot
// be opened or is invalid, after its message box has been shown.
int ParseInstallLog(LPCSTR logPath);

#endif
