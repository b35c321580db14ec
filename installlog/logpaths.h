// How the parser reads the paths of the log: each in its full form, so that
// no spelling of a path (doubled separators, trailing dots, no drive, "..")
// is taken for another file or slips past the directories that are never
// offered.
#ifndef QUARN_INSTALLLOG_LOGPATHS_H
#define QUARN_INSTALLLOG_LOGPATHS_H

#include "win16.h"

// Copies a path of the log into a 256-byte buffer in its full form; FALSE
// when it does not fit, so that it is never cut into the name of another.
BOOL TakeLogPath(LPCSTR value, LPSTR path);
// The Windows or the System directory in its full form, without a trailing
// backslash (256-byte buffer).
void ReadWindowsDirectory(LPSTR directory);
void ReadSystemDirectory(LPSTR directory);
// TRUE when a directory in its full form, ending with a backslash, is the
// Windows or System directory (or the Windows directory's SYSTEM or
// SYSTEM32) or one above them, also once written with its long names.
BOOL IsWindowsOrAbove(LPCSTR directory);

#endif
