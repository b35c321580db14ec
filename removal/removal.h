// The removal pass: undoes the inventory in eight fixed phases.
#ifndef QUARN_REMOVAL_REMOVAL_H
#define QUARN_REMOVAL_REMOVAL_H

#include "app/appstate.h"
#include "removal/pass_state.h"

// Runs the whole pass for Automatic or Custom; any other type removes nothing.
void RunRemoval(int type);

// Deletes the log before the pass of an automatic uninstall, as the pass's
// first item.
void RemoveLogFirst(LPCSTR logPath);

// Removes one installed file, releasing its shared-file count on Win95
// hosts; 1 when the file is gone, 0 when it was kept or could not be
// deleted. `outcome` says which, and why.
int RemoveInstalledFile(HWND dialog, LPCSTR path, int allowDelete, PassOutcome* outcome);

// Empties and removes a directory (given without its trailing backslash),
// deleting its files only when deleteFiles is set.
void RemoveTree(LPCSTR dir, BOOL deleteFiles);
// The files a directory still holds in its whole tree.
long CountFilesLeft(LPCSTR dir);

#endif
