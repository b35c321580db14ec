// Dialogs made from templates: modal and modeless, WM_INITDIALOG and its
// focus rule, the default dialog procedure, and the keyboard a person
// expects (Tab and Shift+Tab between tab stops, Enter for the default
// button, Escape for IDCANCEL; Space is the button's own).
#include <algorithm>

#include "host/kernel/modules.h"
#include "host/screen/person.h"
#include "host/screen/trace.h"
#include "host/user/control_drawing.h"
#include "host/user/dialog_units.h"
#include "host/user/message_queue.h"
#include "host/user/window_table.h"

namespace host {

namespace {

// Compares the class's window procedure, not its name, so another class registered with the same
// procedure counts as well.
bool IsClass(const WindowRecord& record, WNDPROC procedure) {
    return record.windowClass != nullptr && record.windowClass->info.lpfnWndProc == procedure;
}

bool IsPushButton(const WindowRecord& record) {
    DWORD kind = ControlKind(record);
    return IsClass(record, ButtonWindowProc) && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

bool CanTakeFocus(const WindowRecord& record) { return record.visible && record.enabled; }

// Lists direct children in the order the dialog holds them, which makes that order the tab order.
// Hidden and disabled controls are left out, so the list must be built afresh for each move.
std::vector<HWND> TabStops(const WindowRecord& dialog) {
    std::vector<HWND> stops;
    for (HWND child : dialog.children) {
        WindowRecord* record = FindWindowRecord(child);
        if (record != nullptr && (record->style & WS_TABSTOP) != 0 && CanTakeFocus(*record)) stops.push_back(child);
    }
    return stops;
}

HWND FirstTabStop(const WindowRecord& dialog) {
    std::vector<HWND> stops = TabStops(dialog);
    return stops.empty() ? 0 : stops.front();
}

// The control of a dialog that holds the focus (or contains it), or 0.
HWND FocusedControl(const WindowRecord& dialog) {
    // Climbs from the focus window to the direct child of the dialog that contains it, so focus
    // inside a nested window counts for its outer control. Focus on the dialog itself gives 0.
    for (WindowRecord* r = FindWindowRecord(GetFocus()); r != nullptr; r = FindWindowRecord(r->parent)) {
        if (r->parent == dialog.handle) return r->handle;
    }
    return 0;
}

void MoveFocus(WindowRecord& dialog, bool backwards) {
    std::vector<HWND> stops = TabStops(dialog);
    if (stops.empty()) return;
    HWND current = FocusedControl(dialog);
    auto at = std::find(stops.begin(), stops.end(), current);
    size_t index;
    // When the focus is on no tab stop, going forwards starts at the first and going backwards at
    // the last. Otherwise the index wraps: with three stops, 2 goes forwards to 0 and 0 goes
    // backwards to 2.
    if (at == stops.end()) index = backwards ? stops.size() - 1 : 0;
    else if (backwards) index = at == stops.begin() ? stops.size() - 1 : static_cast<size_t>(at - stops.begin()) - 1;
    else index = (static_cast<size_t>(at - stops.begin()) + 1) % stops.size();
    SetFocus(stops[index]);
}

HWND DefaultButton(const WindowRecord& dialog) {
    for (HWND child : dialog.children) {
        WindowRecord* record = FindWindowRecord(child);
        if (record != nullptr && IsClass(*record, ButtonWindowProc) && ControlKind(*record) == BS_DEFPUSHBUTTON)
            return child;
    }
    return 0;
}

// Runs the dialog's handler before returning, so the dialog may be gone afterwards. A control of 0
// stands for a command that no button gave.
void Command(HWND dialog, int id, HWND control) {
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)), MAKELONG(control, BN_CLICKED));
}

std::string Quoted(const std::string& text) { return std::string("\"").append(OneLine(text)).append("\""); }

// Copies the visible controls into plain values, so the question stays usable even if the dialog
// is destroyed while it is being answered. Controls of other classes are left out.
DialogQuestion Question(const WindowRecord& dialog) {
    DialogQuestion question;
    question.caption = dialog.text;
    for (HWND child : dialog.children) {
        WindowRecord* record = FindWindowRecord(child);
        if (record == nullptr || !record->visible) continue;
        DialogQuestion::Control control;
        control.id = record->id;
        control.text = record->text;
        control.left = record->rect.left;
        control.top = record->rect.top;
        if (IsClass(*record, ListBoxWindowProc)) {
            control.kind = DialogQuestion::Control::Kind::List;
            if (record->listBox) {
                control.lines = record->listBox->lines;
                control.selected = record->listBox->selected;
            }
        } else if (IsClass(*record, ButtonWindowProc)) {
            DWORD kind = ControlKind(*record);
            control.kind = kind == BS_GROUPBOX       ? DialogQuestion::Control::Kind::Group
                           : kind == BS_DEFPUSHBUTTON ? DialogQuestion::Control::Kind::DefaultButton
                                                      : DialogQuestion::Control::Kind::Button;
        } else if (IsClass(*record, StaticWindowProc)) {
            if (ControlKind(*record) > SS_RIGHT || record->text.empty()) continue;  // pictures, empty text
            control.kind = DialogQuestion::Control::Kind::Text;
        } else {
            continue;
        }
        question.controls.push_back(control);
    }
    return question;
}

// Marks each control by its kind: a dialog "Save" with the text "Keep?", a default button OK and a
// button Cancel gives "Save": "Keep?" <OK> [Cancel].
std::string Describe(const DialogQuestion& question) {
    std::string line = Quoted(question.caption) + ":";
    for (const DialogQuestion::Control& control : question.controls) {
        line += " ";
        switch (control.kind) {
        case DialogQuestion::Control::Kind::Text: line += Quoted(control.text); break;
        case DialogQuestion::Control::Kind::Button: line += "[" + control.text + "]"; break;
        case DialogQuestion::Control::Kind::DefaultButton: line += "<" + control.text + ">"; break;
        case DialogQuestion::Control::Kind::Group: line += "(" + control.text + ")"; break;
        case DialogQuestion::Control::Kind::List: {
            line += "list [";
            // Reads selected[i] for each line, so both vectors must be equally long. With the
            // second of two lines chosen the result is list ["a", *"b"].
            for (size_t i = 0; i < control.lines.size(); i++) {
                if (i > 0) line += ", ";
                (line += (control.selected[i] ? "*" : "")) += Quoted(control.lines[i]);
            }
            line += "]";
            break;
        }
        }
    }
    return line;
}

// Takes the first match in the order of TopLevelWindows. The pointer holds just as long as the
// window does, so callers use it at once.
WindowRecord* TopModeless() {
    for (HWND handle : TopLevelWindows()) {
        WindowRecord* record = FindWindowRecord(handle);
        if (record != nullptr && record->visible && record->dialog && !record->dialog->modal) return record;
    }
    return nullptr;
}

const char* ClassName(LPCSTR name) { return name != nullptr ? name : "STATIC"; }

}  // namespace

bool IsDialogWindow(const WindowRecord& record) { return record.dialog != nullptr; }

// Finds a modal dialog that can be answered now. One that is disabled, as when it owns another
// modal dialog, is passed over in favour of the one in front, and so is one that has already
// ended.
HWND WaitingDialog() {
    for (HWND handle : TopLevelWindows()) {
        WindowRecord* record = FindWindowRecord(handle);
        if (record != nullptr && record->visible && record->enabled && record->dialog && record->dialog->modal &&
            !record->dialog->ended)
            return handle;
    }
    return 0;
}

HWND ShowingModeless() {
    WindowRecord* record = TopModeless();
    return record != nullptr ? record->handle : 0;
}

std::string DescribeDialog(HWND dialog) {
    WindowRecord* record = FindWindowRecord(dialog);
    return record != nullptr ? Describe(Question(*record)) : std::string();
}

std::string DescribeTopModeless() {
    WindowRecord* dialog = TopModeless();
    if (dialog == nullptr) return "";
    std::string line = ": dialog " + Describe(Question(*dialog));
    if (!dialog->paintedTexts.empty()) {
        line += " painted";
        // A text drawn in parts (the bar's two colours) counts once.
        std::string previous;
        // Compares neighbours only: "a", "a", "b" is listed as "a" "b", while "a", "b", "a" keeps
        // all three.
        for (const std::string& text : dialog->paintedTexts) {
            if (text != previous) (line += " ") += Quoted(text);
            previous = text;
        }
    }
    return line;
}

// Joins the static texts into one line and puts the last painted text after three spaces:
// "Copying\nfiles" with " 40%" painted gives "Copying files   40%".
std::string TopModelessShown() {
    WindowRecord* dialog = TopModeless();
    if (dialog == nullptr) return "";
    std::string line;
    for (const DialogQuestion::Control& control : Question(*dialog).controls) {
        if (control.kind != DialogQuestion::Control::Kind::Text) continue;
        for (char c : control.text) {
            bool blank = c == '\n' || c == '\r' || c == ' ' || c == '\t';
            // A run of blanks becomes one space, also across two controls, and none is put at the
            // start.
            if (blank && (line.empty() || line.back() == ' ')) continue;
            line += blank ? ' ' : c;
        }
        if (!line.empty() && line.back() != ' ') line += ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // The last text its paint drew.
    if (!dialog->paintedTexts.empty()) {
        std::string percent = dialog->paintedTexts.back();
        // If the text is all spaces, the search gives npos and the whole text is erased.
        percent.erase(0, percent.find_first_not_of(' '));
        line += (line.empty() ? "" : "   ") + percent;
    }
    return line;
}

// Queues a mouse click, so the button itself goes through its press and notifies the dialog later,
// when the message loop runs. True means the click was queued, not that it was handled; false lets
// the caller post the command instead.
bool PressDialogButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    WindowRecord* record = FindWindowRecord(button);
    if (record == nullptr || !IsClass(*record, ButtonWindowProc) || !record->visible || !record->enabled) return false;
    PixelRect r = ClientScreenRect(*record);
    // Mouse positions are relative to the button's client area: a button of 80 by 24 is clicked at
    // (40, 12).
    LPARAM middle = MAKELONG((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostInput(button, WM_LBUTTONDOWN, 0, middle);
    PostInput(button, WM_LBUTTONUP, 0, middle);
    return true;
}

// Without a usable Cancel button the command is posted directly, so the dialog's procedure still
// hears of it.
void PressTopModelessCancel() {
    WindowRecord* dialog = TopModeless();
    if (dialog != nullptr && !PressDialogButton(dialog->handle, IDCANCEL))
        PostMessage(dialog->handle, WM_COMMAND, IDCANCEL, 0);
}

// Puts the dialog to the person and turns the answer into queued input. Nothing ends here: the
// dialog's own message loop must run on to take the click or command.
void AskPersonAbout(HWND dialog) {
    WindowRecord* record = FindWindowRecord(dialog);
    if (record == nullptr || !record->dialog) return;
    int button;
    if (record->dialog->messageBox) {
        MessageBoxQuestion question;
        question.caption = record->text;
        question.text = record->dialog->boxText;
        question.style = record->dialog->boxStyle;
        button = CurrentPerson().AnswerMessageBox(question);
    } else {
        DialogAnswer answer = CurrentPerson().AnswerDialog(Question(*record));
        // The dialog may have been destroyed while the person was answering, which would leave the
        // earlier pointer dangling.
        record = FindWindowRecord(dialog);
        if (record == nullptr) return;
        button = answer.declined ? IDCANCEL : answer.button;
        if (!answer.declined && answer.selectLines) {
            for (HWND child : record->children) {
                WindowRecord* list = FindWindowRecord(child);
                if (list == nullptr || !IsClass(*list, ListBoxWindowProc)) continue;
                // An index of -1 clears every line, so the answer replaces the old selection and
                // does not add to it. The break below gives the answer to the first list box
                // alone.
                SendMessage(child, LB_SETSEL, FALSE, -1);
                for (int line : answer.lines) SendMessage(child, LB_SETSEL, TRUE, line);
                // Tells the dialog's procedure of the new selection before the button is pressed,
                // so that it can act on the lines first.
                SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(list->id), MAKELONG(child, LBN_SELCHANGE));
                break;
            }
        }
    }
    // A button that is missing, hidden or disabled cannot be clicked, so its id is posted as a
    // command.
    if (!PressDialogButton(dialog, button)) PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
}

// Builds the dialog hidden, fills in its state and controls, runs WM_INITDIALOG, sets the focus
// and shows it last. The procedure and focus handlers can destroy the dialog, so its record is
// looked up again after each of them. Returns 0 when it could not be made or did not survive.
HWND MakeDialog(HINSTANCE instance, const DIALOG_TEMPLATE* dialogTemplate, HWND owner, DLGPROC procedure,
                const DialogState* extra) {
    if (dialogTemplate == nullptr) return 0;
    DWORD style = dialogTemplate->style;
    // The template gives the client area; the frame and caption go around it.
    int x = DialogUnitsToPixelsX(dialogTemplate->x), y = DialogUnitsToPixelsY(dialogTemplate->y);
    // With an owner the template's position counts from the owner's client area, without one from
    // the screen's origin.
    if (WindowRecord* ownerRecord = FindWindowRecord(owner)) {
        PixelRect client = ClientScreenRect(*ownerRecord);
        x += client.left;
        y += client.top;
    }
    // The frame must be measured before the window exists, so a throwaway record with the same
    // style stands in for it. With a frame of 4 and a caption of 20, a client area at (100, 100)
    // needs a window at (96, 76), 8 wider and 28 higher than the client.
    WindowRecord probe;
    probe.style = style;
    probe.dialog = std::make_unique<DialogState>();
    int frame = FrameWidth(probe), caption = CaptionHeight(probe);
    // WS_VISIBLE is held back until the end, so the dialog does not appear half built.
    HWND dialog = CreateWindow("#32770", dialogTemplate->caption, style & ~WS_VISIBLE, x - frame,
                               y - frame - caption, DialogUnitsToPixelsX(dialogTemplate->cx) + 2 * frame,
                               DialogUnitsToPixelsY(dialogTemplate->cy) + 2 * frame + caption, owner, 0, instance,
                               nullptr);
    WindowRecord* record = FindWindowRecord(dialog);
    if (record == nullptr) return 0;
    // Replaces the whole state before any control is made, so the modal flag is already right if
    // the procedure ends the dialog in WM_INITDIALOG.
    if (extra != nullptr) *record->dialog = *extra;
    for (int i = 0; i < dialogTemplate->itemCount; i++) {
        const DIALOG_ITEM& item = dialogTemplate->items[i];
        // Each edge is mapped on its own, so that controls that meet in
        // units meet in pixels.
        int left = DialogUnitsToPixelsX(item.x), top = DialogUnitsToPixelsY(item.y);
        // Were a unit 1.5 pixels, rounded down, edges at 1, 2 and 3 units would fall on 1, 3 and
        // 4. The first control is then 2 wide and meets the second, where a width mapped alone
        // would be 1 and leave a gap.
        int right = DialogUnitsToPixelsX(item.x + item.cx), bottom = DialogUnitsToPixelsY(item.y + item.cy);
        HWND control = CreateWindow(ClassName(item.className), item.text, item.style | WS_CHILD, left, top,
                                    right - left, bottom - top, dialog, static_cast<HMENU>(item.id), instance,
                                    nullptr);
        if (control == 0) {
            // Destroying the dialog takes the controls already made with it.
            DestroyWindow(dialog);
            return 0;
        }
    }
    record = FindWindowRecord(dialog);
    // Set after the controls exist, so messages sent while they were created did not reach this
    // procedure, and it can find its controls in WM_INITDIALOG.
    record->dialog->procedure = procedure;
    HWND first = FirstTabStop(*record);
    // FALSE means that the procedure has placed the focus itself. Without a procedure the first
    // tab stop gets it.
    BOOL setFocus = procedure != nullptr ? procedure(dialog, WM_INITDIALOG, first, 0) : TRUE;
    record = FindWindowRecord(dialog);
    if (record == nullptr) return 0;
    if (setFocus) {
        // Asked again because the initialisation may have hidden, disabled or added controls.
        first = FirstTabStop(*record);
        if (first != 0) {
            record->dialog->lastFocus = first;
            SetFocus(first);
        }
    }
    // A dialog that ended during its initialisation is never shown here.
    record = FindWindowRecord(dialog);
    if (record != nullptr && (style & WS_VISIBLE) != 0 && !record->dialog->ended) ShowWindow(dialog, SW_SHOW);
    return FindWindowRecord(dialog) != nullptr ? dialog : 0;
}

// Disables the owner and runs a message loop of its own until EndDialog marks the dialog, the
// window vanishes or a quit arrives. Returns the result given to EndDialog, -1 if the dialog could
// not be made and IDCANCEL if it went without a result.
int RunModalDialog(HINSTANCE instance, const DIALOG_TEMPLATE* dialogTemplate, HWND owner, DLGPROC procedure,
                   DialogState* extra) {
    DialogState state = extra != nullptr ? *extra : DialogState();
    state.modal = true;
    // An owner that was disabled already, perhaps by another modal dialog, must stay so
    // afterwards; only one disabled here is enabled again.
    bool ownerWasEnabled = owner != 0 && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    HWND dialog = MakeDialog(instance, dialogTemplate, owner, procedure, &state);
    if (dialog == 0) {
        if (ownerWasEnabled) EnableWindow(owner, TRUE);
        return -1;
    }
    WindowRecord* record = FindWindowRecord(dialog);
    if (!record->dialog->ended && !record->visible) ShowWindow(dialog, SW_SHOW);
    // A modal dialog takes the keyboard: whatever its initialisation did
    // (painting, moving itself), the focus starts on one of its controls.
    record = FindWindowRecord(dialog);
    if (record != nullptr && !record->dialog->ended && FocusedControl(*record) == 0) {
        // Prefers the control noted as last focused, if it is still a child that can take the
        // focus, and falls back to the first tab stop.
        HWND focus = record->dialog->lastFocus;
        WindowRecord* target = FindWindowRecord(focus);
        if (target == nullptr || target->parent != dialog || !CanTakeFocus(*target)) focus = FirstTabStop(*record);
        if (focus != 0) SetFocus(focus);
    }
    for (;;) {
        // Looked up on each pass, since any message handled below can end or destroy the dialog.
        record = FindWindowRecord(dialog);
        if (record == nullptr || record->dialog->ended) break;
        MSG message;
        if (!GetMessage(&message, 0, 0, 0)) {
            // A quit ends the dialog and is left for the caller's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // Messages for windows outside the dialog are dispatched here, so the rest of the program
        // keeps painting and gets its timers while the dialog is open.
        if (!IsDialogMessage(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    record = FindWindowRecord(dialog);
    int result = record != nullptr && record->dialog->ended ? record->dialog->result : IDCANCEL;
    if (record != nullptr && !record->dialog->messageBox) {
        std::string pressed = std::to_string(result);
        // Names the button whose id is the result: 1 with a button OK is traced as [OK] (1), a
        // result without a button as the bare number.
        if (WindowRecord* button = FindWindowRecord(GetDlgItem(dialog, result)); button != nullptr)
            pressed = "[" + button->text + "] (" + pressed + ")";
        TraceEvent("dialog " + Quoted(record->text) + " -> " + pressed);
    }
    // Enabled before the dialog is destroyed, so that the owner can take the activation back.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (record != nullptr) DestroyWindow(dialog);
    if (ownerWasEnabled && IsWindowVisible(owner)) ActivateWindow(owner);
    return result;
}

// Offers each message to the dialog's procedure first and passes on what it declines to
// DefDlgProc. A nonzero return is also the message's result, so a procedure cannot answer zero
// without the default handling running too.
LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(dialog);
    if (record == nullptr || !record->dialog) return DefWindowProc(dialog, message, wParam, lParam);
    DLGPROC procedure = record->dialog->procedure;
    if (procedure != nullptr) {
        BOOL handled = procedure(dialog, message, wParam, lParam);
        if (handled) return handled;
        // The procedure may have destroyed the dialog, and then the default handling has no window
        // left to work on.
        if (FindWindowRecord(dialog) == nullptr) return 0;
    }
    return DefDlgProc(dialog, message, wParam, lParam);
}

}  // namespace host

using host::FindWindowRecord;
using host::WindowRecord;

namespace {

const DIALOG_TEMPLATE* FindTemplate(HINSTANCE instance, LPCSTR name) {
    const RESOURCE_ENTRY* entry = host::FindResourceEntry(instance, RT_DIALOG, name);
    return entry != nullptr ? static_cast<const DIALOG_TEMPLATE*>(entry->data) : nullptr;
}

}  // namespace

// A missing template returns -1 before the owner is disabled or any window is made.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure) {
    const DIALOG_TEMPLATE* found = FindTemplate(instance, templateName);
    if (found == nullptr) return -1;
    return host::RunModalDialog(instance, found, owner, procedure, nullptr);
}

// A missing template reaches MakeDialog as null and gives 0. The caller's own message loop has to
// call IsDialogMessage for the keyboard to work in the dialog.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure) {
    return host::MakeDialog(instance, FindTemplate(instance, templateName), owner, procedure, nullptr);
}

// Marks the end and returns to the caller; the loop in RunModalDialog sees the mark on its next
// pass, reads the result and destroys the window. This makes it usable inside the dialog's own
// procedure, even in WM_INITDIALOG.
void EndDialog(HWND dialog, int result) {
    WindowRecord* record = FindWindowRecord(dialog);
    if (record == nullptr || !record->dialog) return;
    record->dialog->ended = true;
    record->dialog->result = result;
    // The host hides an ended dialog at once; a modal one is destroyed when
    // its loop sees the end.
    if (record->dialog->modal) ShowWindow(dialog, SW_HIDE);
}

// Searches direct children, and the first one wins when several share an id, as static texts often
// do.
HWND GetDlgItem(HWND dialog, int id) {
    WindowRecord* record = FindWindowRecord(dialog);
    if (record == nullptr) return 0;
    for (HWND child : record->children) {
        WindowRecord* control = FindWindowRecord(child);
        if (control != nullptr && control->id == id) return child;
    }
    return 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) { SetWindowText(GetDlgItem(dialog, id), text); }

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    HWND control = GetDlgItem(dialog, id);
    if (control == 0) {
        // Leaves an empty string when there is no such control, so the caller does not read an
        // unset buffer.
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return 0;
    }
    return GetWindowText(control, buffer, size);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

// TRUE means the message is used up, either as a dialog key or by dispatching it here, and the
// caller must not dispatch it again.
BOOL IsDialogMessage(HWND dialog, MSG* message) {
    WindowRecord* record = FindWindowRecord(dialog);
    if (record == nullptr || message == nullptr) return FALSE;
    bool ours = false;
    // Climbs the parents, so a message for a window at any depth inside the dialog counts as the
    // dialog's.
    for (WindowRecord* r = FindWindowRecord(message->hwnd); r != nullptr; r = FindWindowRecord(r->parent))
        ours = ours || r->handle == dialog;
    if (!ours) return FALSE;
    if (message->message == WM_KEYDOWN) {
        // Asks the control which keys it wants for itself. Where it claims one, the break below
        // leads to the normal dispatch and the control receives the key.
        LRESULT code = SendMessage(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        switch (message->wParam) {
        case VK_TAB:
            if ((code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0) break;
            // GetKeyState sets the top bit while a key is held, which makes the value negative.
            host::MoveFocus(*record, GetKeyState(VK_SHIFT) < 0);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if ((code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) != 0) break;
            // Arrows go through the same tab stops as Tab, with Left and Up as backwards.
            host::MoveFocus(*record, message->wParam == VK_LEFT || message->wParam == VK_UP);
            return TRUE;
        case VK_RETURN: {
            if ((code & DLGC_WANTALLKEYS) != 0) break;
            // A focused push button acts as the default one.
            HWND focused = host::FocusedControl(*record);
            WindowRecord* button = FindWindowRecord(focused);
            if (button == nullptr || !host::IsPushButton(*button)) button = FindWindowRecord(host::DefaultButton(*record));
            // A default button that is hidden or disabled swallows Enter. Only when there is no
            // button to press does the dialog get IDOK, with no control.
            if (button != nullptr && button->enabled && button->visible) host::Command(dialog, button->id, button->handle);
            else if (button == nullptr) host::Command(dialog, IDOK, 0);
            return TRUE;
        }
        case VK_ESCAPE:
            // Sent whether or not a Cancel button exists; without one GetDlgItem gives 0 as the
            // control.
            host::Command(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
            return TRUE;
        default:
            break;
        }
    }
    TranslateMessage(message);
    DispatchMessage(message);
    return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(dialog);
    if (record == nullptr) return 0;
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(dialog, &client);
        // WM_ERASEBKGND carries the device context in wParam, and returning 1 says that the
        // background is done.
        host::FillSolid(static_cast<HDC>(wParam), client.left, client.top, client.right, client.bottom,
                        host::DialogColour());
        return 1;
    }
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Closing counts as Cancel. A disabled Cancel button blocks it, while a dialog without one
        // still gets the command.
        if (cancel == 0 || IsWindowEnabled(cancel)) host::Command(dialog, IDCANCEL, cancel);
        return 0;
    }
    case WM_ACTIVATE:
        if (wParam != 0) {
            // Coming to the front returns the focus to where it was, or to the first tab stop if
            // that control has gone or can no longer take it.
            HWND focus = record->dialog ? record->dialog->lastFocus : 0;
            WindowRecord* target = FindWindowRecord(focus);
            if (target == nullptr || target->parent != dialog || !host::CanTakeFocus(*target))
                focus = host::FirstTabStop(*record);
            if (focus != 0) SetFocus(focus);
        } else if (record->dialog) {
            HWND focused = host::FocusedControl(*record);
            // If the focus has already left the dialog, the earlier note is kept.
            if (focused != 0) record->dialog->lastFocus = focused;
        }
        return 0;
    case WM_SETFOCUS: {
        // The dialog itself has no use for the keyboard, so focus given to it passes on to a
        // control.
        HWND first = host::FirstTabStop(*record);
        if (first != 0) SetFocus(first);
        return 0;
    }
    case DM_GETDEFID: {
        WindowRecord* button = FindWindowRecord(host::DefaultButton(*record));
        // The low word is the button's id and the high word the flag that one exists; 0 means
        // there is no default button.
        return button != nullptr ? MAKELONG(button->id, DC_HASDEFID) : 0;
    }
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}
