/*
 * Shows a vector of leftovers as a multiple-selection list box and writes the user's selection
 * back into a vector of bools. ChooseLeftovers parks pointers to both vectors in the file-level
 * `current`, since DialogBox passes no parameter to the procedure, and LeftoversProc then runs
 * until Continue or Cancel ends the dialog. Fill adds the lines in vector order and the list box
 * has no LBS_SORT, so list index and vector index name the same leftover; Store depends on that
 * when it reads the selection back.
 */
#include "cli/leftovers/dialog.h"

#include <string>

#include "host/session/session.h"
#include "win16.h"

namespace cli::leftovers {
namespace {

enum : int {
    kDialogId = 201,
    kSelectAll = 3,
    kSelectNone = 4,
    kMessage = 1002,
    kList = 1003,
    kFooter = 1004,
};

#define CHILD (WS_CHILD | WS_VISIBLE)

// The layout of the uninstall's selection dialog.
const DIALOG_ITEM kItems[] = {
    {"BUTTON", "Continue", IDOK, CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP, 21, 178, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, CHILD | BS_PUSHBUTTON | WS_TABSTOP, 170, 178, 50, 14},
    {"BUTTON", "Select All", kSelectAll, CHILD | BS_PUSHBUTTON | WS_TABSTOP, 182, 44, 50, 14},
    {"BUTTON", "Select None", kSelectNone, CHILD | BS_PUSHBUTTON | WS_TABSTOP, 182, 66, 50, 14},
    {"LISTBOX", nullptr, kList,
     CHILD | LBS_NOTIFY | LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 10,
     42, 166, 104},
    {"STATIC",
     "The program left these behind in its directories and settings. Documents you saved there are not selected.",
     kMessage, CHILD | SS_LEFT, 8, 4, 227, 25},
    {"BUTTON", nullptr, -1, CHILD | BS_GROUPBOX, 5, 31, 233, 122},
    {"STATIC", "Select what you want to remove; --undo takes the removal back.", kFooter,
     CHILD | SS_CENTER, 15, 156, 219, 16},
};

const DIALOG_TEMPLATE kTemplate = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    30,
    30,
    243,
    193,
    "Select Leftovers to Remove",
    8,
    "MS Sans Serif",
    static_cast<int>(sizeof kItems / sizeof kItems[0]),
    kItems,
};

const RESOURCE_ENTRY kResources[] = {
    {RT_DIALOG, kDialogId, &kTemplate, sizeof(DIALOG_TEMPLATE)},
    {nullptr, 0, nullptr, 0},
};

struct Choice {
    const std::vector<Leftover>* leftovers;
    std::vector<bool>* chosen;
};
// Set by ChooseLeftovers before the dialog runs and read by Fill and Store. It points at the
// caller's vectors, so it means something only while that call lasts, and only one such dialog can
// run at a time.
Choice current;

void Centre(HWND dialog) {
    RECT rect;
    GetWindowRect(dialog, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    MoveWindow(dialog, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
               width, height, FALSE);
}

void Fill(HWND dialog) {
    PAINTSTRUCT paint;
    WORD widest = 0;
    HDC dc = BeginPaint(dialog, &paint);
    int index = 0;
    for (const Leftover& leftover : *current.leftovers) {
        const std::string line = LeftoverLine(leftover);
        const WORD width = LOWORD(GetTextExtent(dc, line.c_str(), static_cast<int>(line.size())));
        if (width > widest) widest = width;
        SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        if (leftover.preselected) SendDlgItemMessage(dialog, kList, LB_SETSEL, TRUE, index);
        ++index;
    }
    EndPaint(dialog, &paint);
    // A list box does not work out its scroll width from its strings, so the widest line measured
    // above is passed in; without it the end of a long path could not be scrolled into view.
    SendDlgItemMessage(dialog, kList, LB_SETHORIZONTALEXTENT, widest, 0);
}

void Store(HWND dialog) {
    current.chosen->assign(current.leftovers->size(), false);
    // LB_GETSEL gives a negative value on an error, so the test is for greater than zero and an
    // error counts as not selected.
    for (size_t i = 0; i < current.leftovers->size(); ++i)
        (*current.chosen)[i] = SendDlgItemMessage(dialog, kList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
}

BOOL CALLBACK LeftoversProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Centre(dialog);
        Fill(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            // The lines must be read before the dialog ends. This runs for Cancel too, so the
            // caller has to go by the return value and not by what `chosen` holds.
            Store(dialog);
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case kSelectAll:
            // Index -1 addresses every line of a multiple-selection list at once.
            SendDlgItemMessage(dialog, kList, LB_SETSEL, TRUE, -1);
            return FALSE;
        case kSelectNone:
            SendDlgItemMessage(dialog, kList, LB_SETSEL, FALSE, -1);
            return FALSE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

}  // namespace

std::string LeftoverLine(const Leftover& leftover) {
    std::string line = std::string(KindName(leftover.kind)) + ": " + leftover.where;
    if (!leftover.detail.empty()) line += " (" + leftover.detail + ")";
    return line;
}

bool ChooseLeftovers(const std::vector<Leftover>& leftovers, std::vector<bool>* chosen) {
    HINSTANCE instance = host::LoadProgram("LEFTOVER", kResources);
    current = Choice{&leftovers, chosen};
    const int result = DialogBox(instance, MAKEINTRESOURCE(kDialogId), 0, LeftoversProc);
    // A dialog that could not be created returns a value other than IDOK, so a failure reads as
    // Cancel.
    return result == IDOK;
}

}  // namespace cli::leftovers
