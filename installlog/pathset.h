// Which paths the file lists already hold: a fixed-size open-addressing
// table per list of the entries' indexes, found by a hash of the path with
// its ASCII letters folded, so that a new path is compared only with the
// entries of its own hash instead of with every entry.
#ifndef QUARN_INSTALLLOG_PATHSET_H
#define QUARN_INSTALLLOG_PATHSET_H

#include "installlog/inventory.h"

// Twice the lists' capacity, a power of two: a table never fills.
#define PATH_SET_SLOTS 2048

// Forgets every path; for a new inventory.
void ClearPathSets(void);
// TRUE when the list holds a path equal to `path` as lstrcmpi compares them.
BOOL PathListed(ListKind kind, LPCSTR path);
// Notes that entry `index` of the list holds its path now.
void NotePathListed(ListKind kind, int index);

#endif
