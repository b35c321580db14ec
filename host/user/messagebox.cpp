// Message boxes: a dialog made on the spot with the text and the buttons of
// the style, centred on the screen, run modally with the owner disabled.
#include <algorithm>
#include <string>
#include <vector>

#include "host/screen/framebuffer.h"
#include "host/screen/person.h"
#include "host/screen/trace.h"
#include "host/user/dialog_units.h"
#include "host/user/window_table.h"
#include "win16.h"

namespace {

// The buttons take their labels from here as well as the trace line, so a changed string also
// changes what the person sees.
const char* AnswerName(int answer) {
    switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
    }
}

const char* ButtonsName(unsigned style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return "[OK] [Cancel]";
    case MB_YESNO: return "[Yes] [No]";
    default: return "[OK]";
    }
}

// The order is that on the screen from left to right: MessageBox makes the first the default
// button and falls back on the last. A style not listed gets OK alone; ButtonsName has to be kept
// in step with this.
std::vector<int> Buttons(unsigned style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    default: return {IDOK};
    }
}

BOOL BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        host::CentreOnScreen(box);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = static_cast<int>(wParam);
        bool hasCancel = GetDlgItem(box, IDCANCEL) != 0;
        bool onlyOk = GetDlgItem(box, IDOK) != 0 && !hasCancel;
        // Escape (IDCANCEL) closes a box that has Cancel, or only OK.
        if (id == IDCANCEL && onlyOk) id = IDOK;
        // An id without a button in the box is ignored, so Escape leaves a box with Yes and No
        // open.
        if (GetDlgItem(box, id) != 0) EndDialog(box, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    std::string boxCaption = caption != nullptr ? caption : "Error";
    std::string boxText = text != nullptr ? text : "";
    // Lines of at most 60 characters; the box is sized in dialog units around
    // the text (one unit more than its cells need, for the rounding of the
    // edges) and a row of 50-unit buttons.
    std::vector<std::string> lines = host::WrapText(boxText, 60);
    // The caption counts with four characters to spare, so a long title widens the box of a short
    // text; the limit of 60 below still applies to it.
    size_t longest = boxCaption.size() + 4;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    std::vector<int> ids = Buttons(style);
    int textUnits =
        host::PixelsToDialogUnitsX(static_cast<int>(std::min<size_t>(longest, 60)) * host::kCellWidth) + 1;
    // An empty text still gets the height of one line.
    int wrapped = std::max(static_cast<int>(lines.size()), 1);
    // Buttons are 50 units wide and start 58 apart, with no gap after the last: two take 2 * 58 -
    // 8 = 108 units, one takes 50.
    int buttonsUnits = static_cast<int>(ids.size()) * 58 - 8;
    int width = std::max(textUnits, buttonsUnits) + 24;
    int textHeight = host::PixelsToDialogUnitsY(wrapped * host::kCellHeight);
    // The text starts 8 units down and the buttons, 14 high, at textHeight + 16. The 40 units
    // added here thus leave 8 between text and buttons and 10 below the buttons.
    int height = textHeight + 14 + 26;

    std::vector<DIALOG_ITEM> items;
    items.push_back(DIALOG_ITEM{"STATIC", boxText.c_str(), -1, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | SS_LEFT), 12, 8,
                                static_cast<short>(width - 24), static_cast<short>(textHeight)});
    int x = (width - buttonsUnits) / 2;
    for (size_t i = 0; i < ids.size(); i++) {
        DWORD kind = i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        items.push_back(DIALOG_ITEM{"BUTTON", AnswerName(ids[i]), ids[i],
                                    static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind),
                                    static_cast<short>(x + static_cast<int>(i) * 58),
                                    static_cast<short>(textHeight + 16), 50, 14});
    }
    DIALOG_TEMPLATE box{static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME), 0, 0,
                        static_cast<short>(width), static_cast<short>(height), boxCaption.c_str(), 8,
                        "System", static_cast<int>(items.size()), items.data()};
    host::DialogState state;
    state.messageBox = true;
    state.boxText = boxText;
    state.boxStyle = style;
    int answer = host::RunModalDialog(0, &box, owner, BoxProc, &state);
    // -1 is no button's id, so the caller gets the last button instead: Cancel, No, or OK where it
    // stands alone.
    if (answer == -1) answer = ids.back() == IDNO ? IDNO : ids.back();
    host::TraceEvent("message box \"" + boxCaption + "\": " + host::OneLine(boxText) + " " + ButtonsName(style) + " -> " +
                     AnswerName(answer));
    return answer;
}
