// The one log a run reads: where it is, and the title its header gives.
#ifndef QUARN_INSTALLLOG_INSTALL_LOG_H
#define QUARN_INSTALLLOG_INSTALL_LOG_H

#include "installlog/inventory.h"
#include "win16.h"

#define LOG_PATH_SIZE 256

struct InstallLog {
    char path[LOG_PATH_SIZE];  // as the command line or the file dialog gave it; empty when none
    char title[TEXT_SIZE];     // the product's title, from the log's "Title:" line
};

extern InstallLog installLog;

#endif
