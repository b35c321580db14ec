// The file-open dialog on the screen: the file-name field, the files of the
// folder that match the filter, its folders and the drives, OK and Cancel.
// A double click (or Enter or OK while the list has the focus) goes into a
// folder or drive; a click on a file puts its name in the field.
#include <string>

#include "host/commdlg/open_folder.h"
#include "host/user/window_table.h"

namespace host {

namespace {

// ShowFolder and OpenDlgProc reach the controls by these ids, so each must match its entry in
// kItems. Labels that are never looked up use -1.
constexpr int kNameField = 0x480;   // edt1
constexpr int kFileList = 0x460;    // lst1
constexpr int kFolderList = 0x461;  // lst2
constexpr int kDriveList = 0x462;   // lst3
constexpr int kFolderText = 0x440;  // stc1
constexpr int kFilterText = 0x441;  // stc2

// LBS_NOTIFY is what makes a list report LBN_SELCHANGE and LBN_DBLCLK, which OpenDlgProc acts on.
// LBS_SORT is left to the single lists, because the drive list has to keep the order it is filled
// in.
constexpr DWORD kList = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;

const DIALOG_ITEM kItems[] = {
    {"STATIC", "File Name:", -1, WS_CHILD | WS_VISIBLE | SS_LEFT, 6, 6, 90, 8},
    {"EDIT", "", kNameField, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 16, 90, 10},
    {"LISTBOX", nullptr, kFileList, kList | LBS_SORT, 6, 30, 90, 68},
    {"STATIC", "Directories:", -1, WS_CHILD | WS_VISIBLE | SS_LEFT, 104, 6, 90, 8},
    {"STATIC", "", kFolderText, WS_CHILD | WS_VISIBLE | SS_LEFT, 104, 16, 90, 10},
    {"LISTBOX", nullptr, kFolderList, kList | LBS_SORT, 104, 30, 90, 68},
    {"STATIC", "List Files of Type:", -1, WS_CHILD | WS_VISIBLE | SS_LEFT, 6, 104, 90, 8},
    {"STATIC", "", kFilterText, WS_CHILD | WS_VISIBLE | SS_LEFT, 6, 114, 90, 20},
    {"STATIC", "Drives:", -1, WS_CHILD | WS_VISIBLE | SS_LEFT, 104, 104, 90, 8},
    {"LISTBOX", nullptr, kDriveList, kList, 104, 114, 90, 26},
    {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 202, 6, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 202, 24, 40, 14},
};

// The dialog running now (one at a time: it is modal).
struct Running {
    // Both pointers are borrowed from the caller of RunOpenFileDialog and are not freed here.
    const FileQuestion* question = nullptr;
    OpenFolder* folder = nullptr;
    // Set only when a file is accepted, and read after the modal loop has returned.
    std::string chosen;
};
// The dialog procedure and its helpers find their state here, so it must be set before the dialog
// is created.
Running* running = nullptr;

// Replaces the whole content, which also drops any selection. In a sorted list the positions may
// differ from those in `lines`.
void Fill(HWND list, const std::vector<std::string>& lines) {
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

// Run at the start and after each move, so that the lists, the drive selection and the folder text
// agree with the OpenFolder.
void ShowFolder(HWND dialog) {
    OpenFolder& folder = *running->folder;
    Fill(GetDlgItem(dialog, kFileList), folder.Files());
    Fill(GetDlgItem(dialog, kFolderList), folder.Folders());
    std::vector<std::string> drives = folder.Drives();
    HWND driveList = GetDlgItem(dialog, kDriveList);
    Fill(driveList, drives);
    // Builds the same form as OpenFolder::Drives: a folder of C:\WORK gives "[-c-]".
    std::string current = std::string("[-") + static_cast<char>(std::tolower(folder.folder()[0])) + "-]";
    for (size_t i = 0; i < drives.size(); i++) {
        // The vector index serves as the list index only because the drive list is unsorted.
        if (drives[i] == current) SendMessage(driveList, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
    SetDlgItemText(dialog, kFolderText, folder.folder().c_str());
}

std::string SelectedLine(HWND list) {
    int index = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives a negative value when nothing is selected; callers see that as an empty
    // string.
    if (index < 0) return "";
    char line[260];
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line));
    return line;
}

// Takes a name typed or chosen: ends the dialog with a file, goes into a
// folder, or says why not.
void Enter(HWND dialog, const std::string& typed) {
    // Holds the short path after Chosen and the message text after Refused; Moved leaves it empty.
    std::string detail;
    switch (running->folder->Enter(typed, &detail)) {
    case FileQuestion::Result::Chosen:
        running->chosen = detail;
        EndDialog(dialog, IDOK);
        break;
    case FileQuestion::Result::Moved:
        ShowFolder(dialog);
        // Puts the starting name back, so a folder name just typed is not entered again by the
        // next OK.
        SetDlgItemText(dialog, kNameField, running->question->initialName.c_str());
        break;
    case FileQuestion::Result::Refused:
        MessageBox(dialog, detail.c_str(), running->question->title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        // The dialog stays open with the refused name still in the field, ready to be corrected.
        SetFocus(GetDlgItem(dialog, kNameField));
        break;
    }
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    // Text that is empty or all spaces has to leave here, since substr would throw on a start of
    // npos.
    if (first == std::string::npos) return "";
    // For "  A.TXT " the first kept index is 2 and the last 6, so the length is 6 - 2 + 1 = 5.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

BOOL CALLBACK OpenDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        CentreOnScreen(dialog);
        SetWindowText(dialog, running->question->title.c_str());
        SetDlgItemText(dialog, kFilterText, running->question->filterLabel.c_str());
        SetDlgItemText(dialog, kNameField, running->question->initialName.c_str());
        ShowFolder(dialog);
        return TRUE;
    }
    case WM_COMMAND: {
        // Messages have the 16-bit layout: the control id is all of wParam, and the notification
        // code is the high word of lParam.
        int id = static_cast<int>(wParam);
        int code = HIWORD(lParam);
        if (id == kFileList && code == LBN_SELCHANGE) {
            SetDlgItemText(dialog, kNameField, SelectedLine(GetDlgItem(dialog, kFileList)).c_str());
        } else if (id == kFileList && code == LBN_DBLCLK) {
            Enter(dialog, SelectedLine(GetDlgItem(dialog, kFileList)));
        } else if ((id == kFolderList || id == kDriveList) && code == LBN_DBLCLK) {
            // The brackets come off first: "[SUB]" becomes "SUB" and "[-c-]" becomes "c:", which
            // OpenFolder::Enter can resolve.
            Enter(dialog, OpenFolder::NameOfLine(SelectedLine(GetDlgItem(dialog, id))));
        } else if (id == IDOK) {
            HWND focus = GetFocus();
            // The file list is not tested here, because selecting a file has already copied its
            // name to the field read below.
            if (focus == GetDlgItem(dialog, kFolderList) || focus == GetDlgItem(dialog, kDriveList)) {
                std::string line = SelectedLine(focus);
                if (!line.empty()) Enter(dialog, OpenFolder::NameOfLine(line));
                return TRUE;
            }
            char typed[260];
            GetDlgItemText(dialog, kNameField, typed, sizeof(typed));
            std::string name = Trimmed(typed);
            // A blank field does nothing and leaves the dialog open.
            if (!name.empty()) Enter(dialog, name);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

// Blocks until the dialog closes. Moves are made in the caller's `folder` itself, so they remain
// after a cancel.
bool RunOpenFileDialog(HWND owner, const FileQuestion& question, OpenFolder& folder, std::string* path) {
    DIALOG_TEMPLATE dialogTemplate = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                      0,
                                      0,
                                      248,
                                      144,
                                      question.title.c_str(),
                                      8,
                                      "Helv",
                                      static_cast<int>(sizeof(kItems) / sizeof(kItems[0])),
                                      kItems};
    Running state;
    state.question = &question;
    state.folder = &folder;
    // The previous state is kept and put back afterwards, so a nested call would not leave
    // `running` pointing at a dead local.
    Running* outer = running;
    running = &state;
    WindowRecord* ownerRecord = FindWindowRecord(owner);
    // An owner without a window record gives instance 0.
    HINSTANCE instance = ownerRecord != nullptr ? ownerRecord->instance : 0;
    int result = RunModalDialog(instance, &dialogTemplate, owner, OpenDlgProc, nullptr);
    running = outer;
    // Any result but IDOK counts as a cancel, and `path` is left untouched.
    if (result != IDOK) return false;
    *path = state.chosen;
    return true;
}

}  // namespace host
