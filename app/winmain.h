// The program's entry points.
#ifndef QUARN_APP_WINMAIN_H
#define QUARN_APP_WINMAIN_H

#include "win16.h"

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);

// Starts up as WinMain does, parses the log that the command line names (or
// that the file-open dialog picks), and hands each line of the inventory to
// `emit`: "Title: <title>", then for each non-empty list "<kind> (<count>)"
// and its entry lines indented by two spaces. Returns 0 after a successful
// parse, 1 when no log was chosen or it could not be read.
typedef void (*ListLineProc)(LPCSTR line, LPVOID context);
int ListInventory(HINSTANCE instance, LPSTR commandLine, ListLineProc emit, LPVOID context);
// The same, then "NotOnDisk (<count>)" and the logged files that are not on
// the disk (the first MISSING_FILES_KEPT of them), when there are any.
int ListInventoryAndMissing(HINSTANCE instance, LPSTR commandLine, ListLineProc emit, LPVOID context);
// Reads the log as the listing does and tells each item of the inventory
// through the run events (RunItemListed) instead of as a line; 0 after a
// successful parse. Nothing is removed.
int PublishInventory(HINSTANCE instance, LPSTR commandLine);

#endif
