// The windows and window classes of the session, and what the window
// manager's parts (windows, painting, the queue, dialogs, controls) share.
// Internal to the platform.
#ifndef QUARN_HOST_USER_WINDOW_TABLE_H
#define QUARN_HOST_USER_WINDOW_TABLE_H

#include <memory>
#include <string>
#include <vector>

#include "host/gdi/region.h"
#include "win16.h"

namespace host {

struct WindowClassRecord {
    WNDCLASS info;
    std::string name;
    bool system = false;  // BUTTON, STATIC, LISTBOX, EDIT and the dialog class
};

struct ListBoxState {
    std::vector<std::string> lines;
    std::vector<bool> selected;
    int top = 0;               // first line shown
    int caret = 0;             // line with the focus mark
    int horizontalExtent = 0;  // pixels the lines may reach (LB_SETHORIZONTALEXTENT)
    int horizontalOffset = 0;  // pixels scrolled to the left
    int lastClickLine = -1;    // for double clicks: the line and time of the last click
    DWORD lastClickTime = 0;
};

struct EditState {
    size_t caret = 0;        // characters before the caret
    size_t first = 0;        // first character shown
    bool wholeText = false;  // the text is selected: typing replaces it
};

struct DialogState {
    DLGPROC procedure = nullptr;
    bool ended = false;
    int result = 0;
    HWND lastFocus = 0;   // the control to give the focus back to
    bool messageBox = false;
    bool modal = false;
    std::string boxText;  // message boxes: the text and MB_* style
    UINT boxStyle = 0;
};

struct WindowRecord {
    HWND handle = 0;
    const WindowClassRecord* windowClass = nullptr;
    WNDPROC procedure = nullptr;
    std::string text;
    DWORD style = 0;
    HWND parent = 0;  // child windows: the window they live in
    HWND owner = 0;   // top-level windows: the window they belong to
    int id = 0;       // child windows: the control id
    HINSTANCE instance = 0;
    RECT rect = {0, 0, 0, 0};  // in the parent's client coordinates (top-level: the screen)
    RECT restored = {0, 0, 0, 0};
    bool visible = false;
    bool enabled = true;
    bool maximised = false;
    bool topmost = false;
    bool closing = false;  // being destroyed
    std::vector<HWND> children;  // z-order, top first

    Region update;  // client coordinates
    bool erasePending = false;
    bool framePending = false;
    std::vector<std::string> paintedTexts;  // what the last paint wrote

    bool pushed = false;   // buttons: drawn pressed in
    bool tracking = false; // buttons: the mouse went down on it
    std::unique_ptr<ListBoxState> listBox;
    std::unique_ptr<EditState> edit;
    std::unique_ptr<DialogState> dialog;
};

// The low four bits of a button's or a static control's style say which
// kind it is (BS_TYPEMASK); the static kinds after SS_RIGHT are pictures.
constexpr DWORD kControlKindMask = 0x0F;
inline DWORD ControlKind(const WindowRecord& record) { return record.style & kControlKindMask; }

// The window of a handle, or null for none or a destroyed one.
WindowRecord* FindWindowRecord(HWND window);
// Forgets every window and class (tests).
void ResetWindows();

// Top-level windows, top of the z-order first.
const std::vector<HWND>& TopLevelWindows();
// The program's main window: the lowest top-level window that is neither a
// dialog nor owned by another, or null.
WindowRecord* MainWindowRecord();
// A window and every ancestor visible.
bool ReallyVisible(const WindowRecord& record);
// The top-level window a window lives in.
WindowRecord* TopLevelOf(WindowRecord* record);

// Geometry in screen pixels.
PixelRect WindowScreenRect(const WindowRecord& record);
PixelRect ClientScreenRect(const WindowRecord& record);
// Pixel widths of the frame and caption that the style gives.
int FrameWidth(const WindowRecord& record);
int CaptionHeight(const WindowRecord& record);

// Painting (paint.cpp).
// What of the client area (or the whole window) shows on screen.
Region VisibleRegion(const WindowRecord& record, bool wholeWindow);
void InvalidateWhole(WindowRecord& record, bool withChildren);
// The screen area is uncovered: every window under it repaints it, and the
// desktop shows where no window is.
void ExposeScreen(const Region& area);
// The next window with something to paint (parents before children), or 0;
// frames are painted on the way.
HWND NextWindowToPaint(HWND filter);
void PaintFrame(WindowRecord& record);
void PaintDesktop(const Region& area);
// The colours of an icon a class names (LoadIcon's handle of the instance's
// RT_ICON resource), row by row; false for none.
bool IconPicture(HINSTANCE instance, HICON icon, int* width, int* height, std::vector<uint32_t>* pixels);
// Follows a new screen size: maximised windows grow or shrink with it.
void FollowScreenSize();

// Activation and focus (window.cpp).
void ActivateWindow(HWND window);
void BringToTop(HWND window);

// Dialogs (dialog.cpp).
// The dialog class's window procedure.
LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A window's dialog, if it is one.
bool IsDialogWindow(const WindowRecord& record);
// The first modal dialog waiting for the person, top first, or 0.
HWND WaitingDialog();
// The topmost modeless dialog shown, or 0.
HWND ShowingModeless();
// Describes a dialog for a trace line or a question.
std::string DescribeDialog(HWND dialog);
// Lets the person answer a dialog that waits (scripted, plain or nobody).
void AskPersonAbout(HWND dialog);
// The topmost modeless dialog for a trace line: ": dialog <its texts and
// controls> painted <the texts its last paint drew>", or "" without one.
std::string DescribeTopModeless();
// What the topmost modeless dialog shows, as one line of text: its texts,
// then the last text its paint drew ("Removing File: C:\A.EXE   12%"); ""
// for none.
std::string TopModelessShown();
// The person presses Cancel in the topmost modeless dialog.
void PressTopModelessCancel();
// Presses a button of a dialog as a click would (the click is queued);
// false when there is no such button that can be pressed.
bool PressDialogButton(HWND dialog, int id);
// Makes a dialog from a template (host/user/dialog_units.h) and runs it
// modally with its owner disabled; -1 when it cannot be made.
int RunModalDialog(HINSTANCE instance, const DIALOG_TEMPLATE* dialogTemplate, HWND owner,
                   DLGPROC procedure, DialogState* extra);
HWND MakeDialog(HINSTANCE instance, const DIALOG_TEMPLATE* dialogTemplate, HWND owner, DLGPROC procedure,
                const DialogState* extra);

// Controls (button.cpp, static.cpp, list_box.cpp).
LRESULT ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The single-line edit field (edit.cpp).
LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Moves a window to the middle of the screen, keeping its size.
void CentreOnScreen(HWND window);

// Breaks text into lines of at most `columns` characters at spaces, as
// static text shows it; a word longer than a line is cut.
std::vector<std::string> WrapText(const std::string& text, int columns);

// The 3-D look of dialogs and their controls (set by the 3-D control library).
bool ThreeDimensionalLook();
void SetThreeDimensionalLook(bool on);

}  // namespace host

#endif
