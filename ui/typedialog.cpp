#include "installlog/install_log.h"
#include "resources/resource_ids.h"
#include "ui/centre.h"
#include "ui/dialogs.h"

BOOL CALLBACK UninstallTypeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(dialog, IDC_PRODUCT_TITLE, installLog.title);
        CentreDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        // Automatic, Custom and Cancel end the dialog with their ids; so do
        // Escape and the system menu's Close, as Cancel.
        EndDialog(dialog, (int)LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}
