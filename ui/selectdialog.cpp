#include "app/run_events.h"
#include "app/appstate.h"
#include "installlog/inventory.h"
#include "resources/resource_ids.h"
#include "ui/centre.h"
#include "ui/dialogs.h"

#define SELECT_TEXT_LIMIT 256
#define SELECT_LINE_SIZE 512

// The selected flag ends every record; where it lies depends on the kind.
static short* SelectedFlag(ListKind kind, int index)
{
    switch (kind) {
    case IniEdits: {
        IniEditEntry* entry = IniEditAt(index);
        return entry != NULL ? &entry->selected : NULL;
    }
    case NewRegKeys: {
        NewRegKeyEntry* entry = NewRegKeyAt(index);
        return entry != NULL ? &entry->selected : NULL;
    }
    case ChangedRegKeys: {
        ChangedRegKeyEntry* entry = ChangedRegKeyAt(index);
        return entry != NULL ? &entry->selected : NULL;
    }
    case Icons: {
        IconEntry* entry = IconAt(index);
        return entry != NULL ? &entry->selected : NULL;
    }
    default: {
        PathEntry* entry = PathAt(kind, index);
        return entry != NULL ? &entry->selected : NULL;
    }
    }
}

static void FillList(HWND dialog)
{
    char line[SELECT_LINE_SIZE];
    PAINTSTRUCT paint;
    WORD widest = 0;
    // Widths are measured in the context's own font; none is selected.
    HDC dc = BeginPaint(dialog, &paint);
    for (int i = 0; i < appState.selectCount; i++) {
        InventoryLineText((ListKind)appState.selectKind, i, line, sizeof(line));
        WORD width = LOWORD(GetTextExtent(dc, line, lstrlen(line)));
        if (width > widest)
            widest = width;
        SendDlgItemMessage(dialog, IDC_SELECT_LIST, LB_ADDSTRING, 0, (LPARAM)line);
    }
    EndPaint(dialog, &paint);
    SendDlgItemMessage(dialog, IDC_SELECT_LIST, LB_SETHORIZONTALEXTENT, widest, 0);
}

// Every entry's flag takes its line's state. Only a line the list box
// reports as selected counts: an error (a line it does not hold) is not a
// selection, so nothing is removed that the person did not choose.
static void StoreSelection(HWND dialog)
{
    for (int i = 0; i < appState.selectCount; i++) {
        short* selected = SelectedFlag((ListKind)appState.selectKind, i);
        if (selected == NULL)
            continue;
        LRESULT state = SendDlgItemMessage(dialog, IDC_SELECT_LIST, LB_GETSEL, (WPARAM)i, 0);
        *selected = (short)(state > 0 ? 1 : 0);
    }
}

BOOL CALLBACK SelectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(dialog, IDC_SELECT_FOOTER, appState.footerText);
        SetDlgItemText(dialog, IDC_SELECT_MESSAGE, appState.messageText);
        SetWindowText(dialog, appState.captionText);
        CentreDialog(dialog);
        FillList(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            StoreSelection(dialog);
            EndDialog(dialog, (int)LOWORD(wParam));
            return TRUE;
        case IDC_SELECT_ALL:
            SendDlgItemMessage(dialog, IDC_SELECT_LIST, LB_SETSEL, TRUE, (LPARAM)-1);
            return FALSE;
        case IDC_SELECT_NONE:
            SendDlgItemMessage(dialog, IDC_SELECT_LIST, LB_SETSEL, FALSE, (LPARAM)-1);
            return FALSE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

int RunSelectionDialogs(void)
{
    for (int kind = 0; kind < LIST_KIND_COUNT; kind++) {
        short count = ListCount((ListKind)kind);
        if (count <= 0)
            continue;
        UINT first = IDS_SELECT_FIRST + 3 * (UINT)kind;
        LoadString(appState.instance, first, appState.captionText, SELECT_TEXT_LIMIT);
        LoadString(appState.instance, first + 1, appState.messageText, SELECT_TEXT_LIMIT);
        LoadString(appState.instance, first + 2, appState.footerText, SELECT_TEXT_LIMIT);
        appState.selectCount = count;
        appState.selectKind = (BYTE)kind;
        int result = DialogBox(appState.instance, MAKEINTRESOURCE(IDD_SELECT), appState.mainWindow, SelectDlgProc);
        RunEvent event = {};
        event.kind = RunSelectionEnded;
        event.list = (RunList)kind;
        event.accepted = result == IDOK;
        PublishRunEvent(&event);
        // A dialog that could not be shown counts as Cancel: no removal
        // with selections nobody made.
        if (result != IDOK)
            return 0;
    }
    return 1;
}
