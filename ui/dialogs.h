// The uninstall-type dialog (template 102) and the selection dialogs
// (template 103) of a custom uninstall.
#ifndef QUARN_UI_DIALOGS_H
#define QUARN_UI_DIALOGS_H

#include "win16.h"

BOOL CALLBACK UninstallTypeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Shows one selection dialog per non-empty list, in list order. 1 when each
// ended with Continue (or none was shown), 0 as soon as one was cancelled or
// could not be shown.
int RunSelectionDialogs(void);

BOOL CALLBACK SelectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
