/*
 * Defines the one shared log record; static storage starts it empty.
 */
#include "installlog/install_log.h"

InstallLog installLog;
