// The installation log's parser: turns INSTALL.LOG into the inventory.
#ifndef QUARN_INSTALLLOG_PARSER_H
#define QUARN_INSTALLLOG_PARSER_H

#include "win16.h"

#define LOG_PARSED 0
#define LOG_CANNOT_OPEN 1
#define LOG_INVALID 2

// LOG_PARSED when the log was read to its end into the inventory;
// LOG_CANNOT_OPEN or LOG_INVALID after the message box saying so.
int ParseInstallLog(LPCSTR logPath);

#endif
