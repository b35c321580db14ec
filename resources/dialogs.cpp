// The dialog templates: uninstall type (102), selection (103) and progress
// (105). Positions and sizes are in dialog units.
#include "resources/resource_data.h"
#include "resources/resource_ids.h"

#define NO_ID (-1)
#define CHILD (WS_CHILD | WS_VISIBLE)
#define PUSH_BUTTON (CHILD | BS_PUSHBUTTON | WS_TABSTOP)
#define DEFAULT_BUTTON (CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP)
#define GROUP_BOX (CHILD | BS_GROUPBOX)
#define TEXT_LEFT (CHILD | SS_LEFT)
#define TEXT_CENTRED (CHILD | SS_CENTER)
#define DIALOG_STYLE (WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT)
#define DIALOG_POINT_SIZE 8
#define DIALOG_FONT "MS Sans Serif"
#define COUNT_OF(items) ((int)(sizeof(items) / sizeof((items)[0])))

// No button is the default one: Enter does not pick an uninstall.
static const DIALOG_ITEM UninstallTypeItems[] = {
    {"STATIC", "This program will remove the following software/data files from your computer:",
     NO_ID, TEXT_LEFT, 12, 6, 203, 18},
    {"STATIC", NULL, IDC_PRODUCT_TITLE, TEXT_CENTRED, 11, 23, 203, 9},
    {"BUTTON", "Uninstall Options", NO_ID, GROUP_BOX, 9, 39, 207, 90},
    {"BUTTON", "Automatic", IDC_TYPE_AUTOMATIC, PUSH_BUTTON, 14, 54, 50, 14},
    {"STATIC", "Press this button to automatically remove the software and related data files.",
     NO_ID, TEXT_LEFT, 70, 53, 137, 17},
    {"BUTTON", "Custom", IDC_TYPE_CUSTOM, PUSH_BUTTON, 14, 81, 50, 14},
    {"STATIC", "Press this button if you want full control over the uninstall process.",
     NO_ID, TEXT_LEFT, 70, 80, 137, 17},
    {"BUTTON", "Cancel", IDCANCEL, PUSH_BUTTON, 14, 108, 50, 14},
    {"STATIC", "You should press this button if you do not want to uninstall the software now.",
     NO_ID, TEXT_LEFT, 70, 106, 137, 16},
};

const DIALOG_TEMPLATE UninstallTypeTemplate = {
    DIALOG_STYLE, 45, 30, 225, 130, "Select Type of Uninstall",
    DIALOG_POINT_SIZE, DIALOG_FONT, COUNT_OF(UninstallTypeItems), UninstallTypeItems,
};

// The caption and both texts are set when the dialog opens. The list keeps
// the lines in the order they are added, and each click toggles a line.
static const DIALOG_ITEM SelectItems[] = {
    {"BUTTON", "Continue", IDOK, DEFAULT_BUTTON, 21, 178, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, PUSH_BUTTON, 170, 178, 50, 14},
    {"BUTTON", "Select All", IDC_SELECT_ALL, PUSH_BUTTON, 182, 44, 50, 14},
    {"BUTTON", "Select None", IDC_SELECT_NONE, PUSH_BUTTON, 182, 66, 50, 14},
    {"LISTBOX", NULL, IDC_SELECT_LIST,
     CHILD | LBS_NOTIFY | LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
     10, 42, 166, 104},
    {"STATIC", NULL, IDC_SELECT_MESSAGE, TEXT_LEFT, 8, 4, 227, 25},
    {"BUTTON", NULL, NO_ID, GROUP_BOX, 5, 31, 233, 122},
    {"STATIC", NULL, IDC_SELECT_FOOTER, TEXT_CENTRED, 15, 156, 219, 16},
};

const DIALOG_TEMPLATE SelectTemplate = {
    DIALOG_STYLE, 30, 30, 243, 193, NULL,
    DIALOG_POINT_SIZE, DIALOG_FONT, COUNT_OF(SelectItems), SelectItems,
};

// The black rectangle marks where the bar is painted; the text control
// holds the step's label and path.
static const DIALOG_ITEM ProgressItems[] = {
    {"BUTTON", "Cancel", IDCANCEL, DEFAULT_BUTTON, 52, 52, 50, 14},
    {"STATIC", NULL, IDC_PROGRESS_BAR, CHILD | SS_BLACKRECT, 8, 33, 138, 14},
    {"STATIC", NULL, IDC_PROGRESS_TEXT, TEXT_LEFT, 8, 10, 138, 22},
};

const DIALOG_TEMPLATE ProgressTemplate = {
    DIALOG_STYLE, 0, 0, 155, 69, "Uninstalling",
    DIALOG_POINT_SIZE, DIALOG_FONT, COUNT_OF(ProgressItems), ProgressItems,
};
