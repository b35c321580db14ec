// The logged files that are not on the disk. A "File Copy:" record whose
// file is gone is not listed, since there is nothing to remove; it is noted
// here so that a listing can say how many there were, and which.
#ifndef QUARN_INSTALLLOG_MISSING_FILES_H
#define QUARN_INSTALLLOG_MISSING_FILES_H

#include "win16.h"

// At most this many paths are kept; beyond them only the count grows.
#define MISSING_FILES_KEPT 1024

void ForgetMissingFiles(void);
// Notes a logged file that is not on the disk; one already noted is not
// noted again.
void NoteMissingFile(LPCSTR path);
int MissingFileCount(void);
// The index-th path noted; NULL beyond those kept.
LPCSTR MissingFileAt(int index);

#endif
