// Push buttons, default push buttons and group boxes. A push button is
// pressed by a click released over it or by Space; Enter's button (the
// focused push button, else the default) wears the thick border.
#include <algorithm>
#include <string>

#include "host/user/control_drawing.h"
#include "host/user/message_queue.h"
#include "host/user/window_table.h"

namespace host {

namespace {

bool IsPush(const WindowRecord& record) {
    DWORD kind = ControlKind(record);
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// The button Enter would press: the focused push button, else the default.
bool LooksDefault(const WindowRecord& record) {
    // Focus counts only when it is on a push button with the same parent and window class. While
    // it is, the default button loses its thick border to the focused one.
    WindowRecord* focus = FindWindowRecord(GetFocus());
    bool focusOnPush = focus != nullptr && focus->parent == record.parent &&
                       focus->windowClass == record.windowClass && IsPush(*focus);
    if (focusOnPush) return focus == &record;
    return ControlKind(record) == BS_DEFPUSHBUTTON;
}

// Marks each push button of the same parent for repainting, the given one included, because the
// thick border can move from one to another.
void InvalidateSiblingButtons(WindowRecord& record) {
    if (WindowRecord* parent = FindWindowRecord(record.parent)) {
        for (HWND child : parent->children) {
            WindowRecord* other = FindWindowRecord(child);
            if (other != nullptr && other->windowClass == record.windowClass && IsPush(*other))
                InvalidateRect(child, nullptr, FALSE);
        }
    }
}

// Paints from the outside in: face, black border, edge, label, focus mark. The label and the mark
// are kept inside the edge by the same clip rectangle.
void PaintPushButton(HDC dc, WindowRecord& record, const RECT& r) {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    int border = LooksDefault(record) ? 2 : 1;
    FillSolid(dc, r.left, r.top, r.right, r.bottom, face);
    // The border is built from one-pixel frames, each a pixel further in, so Enter's button gets
    // two.
    for (int i = 0; i < border; i++) FrameSolid(dc, RECT{r.left + i, r.top + i, r.right - i, r.bottom - i}, kBlack);
    RECT inner{r.left + border, r.top + border, r.right - border, r.bottom - border};
    // A pressed button has shadow along its top and left only, which makes it look sunken.
    if (record.pushed) {
        FillSolid(dc, inner.left, inner.top, inner.right, inner.top + 1, shadow);
        FillSolid(dc, inner.left, inner.top, inner.left + 1, inner.bottom, shadow);
    } else {
        Bevel(dc, inner, kWhite, shadow);
        Bevel(dc, RECT{inner.left, inner.top, inner.right - 1, inner.bottom - 1}, kWhite, shadow);
    }
    std::string label = WithoutMnemonics(record.text);
    int width = static_cast<int>(label.size()) * kCellWidth;
    // The label is centred and moves one pixel right and down while pressed: "Cancel" is 48 pixels
    // wide, so on a button 80 wide it starts at 16, or 17 when pressed.
    int x = (r.right - width) / 2 + (record.pushed ? 1 : 0);
    int y = (r.bottom - kCellHeight) / 2 + (record.pushed ? 1 : 0);
    RECT clip{inner.left + 1, inner.top + 1, inner.right - 2, inner.bottom - 2};
    TextAt(dc, x, y, label, record.enabled ? GetSysColor(COLOR_BTNTEXT) : kGrayText, face, &clip);
    // The mark reaches a little beyond the text but is cut to the clip, so a long label cannot
    // push it over the border.
    if (GetFocus() == record.handle)
        FocusMark(dc, RECT{std::max(x - 2, clip.left), std::max(y - 1, clip.top), std::min(x + width + 2, clip.right),
                           std::min(y + kCellHeight + 1, clip.bottom)});
}

void PaintGroupBox(HDC dc, WindowRecord& record, const RECT& r) {
    // The frame starts half a character down, so its top line runs through the middle of the
    // label.
    int line = kCellHeight / 2;
    if (ThreeDimensionalLook()) {
        // Two frames one pixel apart, dark and then white, look like a groove.
        FrameSolid(dc, RECT{r.left, r.top + line, r.right - 1, r.bottom - 1}, GetSysColor(COLOR_BTNSHADOW));
        FrameSolid(dc, RECT{r.left + 1, r.top + line + 1, r.right, r.bottom}, kWhite);
    } else {
        FrameSolid(dc, RECT{r.left, r.top + line, r.right, r.bottom}, kBlack);
    }
    std::string label = WithoutMnemonics(record.text);
    if (!label.empty()) TextAt(dc, r.left + kCellWidth, r.top, label, kBlack, DialogColour(), &r);
}

// Ends a press by mouse or Space. The button is up again before the parent hears of the click, and
// the callers do not touch the record afterwards, since the parent's handler may do anything with
// the window.
void Click(WindowRecord& record) {
    record.pushed = false;
    InvalidateRect(record.handle, nullptr, FALSE);
    NotifyParent(record, BN_CLICKED);
}

}  // namespace

// Handles the messages of push buttons and group boxes. Two flags carry a press: tracking says the
// mouse went down here and has not been released, and pushed says the button is drawn down.
// Changes to the look only invalidate the window; the drawing itself happens in WM_PAINT.
LRESULT ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    bool group = ControlKind(*record) == BS_GROUPBOX;
    switch (message) {
    case WM_GETDLGCODE:
        if (group) return DLGC_STATIC;
        return DLGC_BUTTON | (ControlKind(*record) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    // Reports the background as erased: a push button fills its whole area when painted, and a
    // group box draws only its frame and label.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT r = ClientOf(window);
        if (group) PaintGroupBox(dc, *record, r);
        else PaintPushButton(dc, *record, r);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (group) return 0;
        SetFocus(window);
        // With the mouse captured, moves and the release still arrive after the pointer leaves the
        // button.
        CaptureMouse(window);
        record->tracking = true;
        record->pushed = true;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if (record->tracking) {
            RECT r = ClientOf(window);
            // The coordinates are signed: left of the button, 0xFFFF must read as -1, not 65535.
            int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            bool inside = x >= 0 && y >= 0 && x < r.right && y < r.bottom;
            // Repaints only when the pointer crosses the edge. The button rises outside and sinks
            // again on return, while tracking stays on.
            if (inside != record->pushed) {
                record->pushed = inside;
                InvalidateRect(window, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        // A release whose press began elsewhere is not a click.
        if (!record->tracking) return 0;
        record->tracking = false;
        // The capture is given up before the click is reported, so the parent's handler does not
        // run with the mouse still held.
        CaptureMouse(0);
        {
            RECT r = ClientOf(window);
            int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            if (x >= 0 && y >= 0 && x < r.right && y < r.bottom) Click(*record);
            else if (record->pushed) {
                record->pushed = false;
                InvalidateRect(window, nullptr, FALSE);
            }
        }
        return 0;
    case WM_KEYDOWN:
        // Space only presses the button down here; the click comes when the key is released, and
        // key repeats merely set the same flag again.
        if (wParam == VK_SPACE && !group) {
            record->pushed = true;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && record->pushed && !group) Click(*record);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateSiblingButtons(*record);
        return 0;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_SETTEXT:
        // The default handler gets the new text first; the repaint then draws the label from the
        // record.
        DefWindowProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, FALSE);
        return TRUE;
    case BM_SETSTATE:
        record->pushed = wParam != 0;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case BM_GETSTATE:
        // Value 4 means pressed and 8 focused, so a focused button held down gives 12.
        return (record->pushed ? 4 : 0) | (GetFocus() == window ? 8 : 0);
    case BM_SETSTYLE:
        // Only the bits of the button's kind change, so a button can become the default or stop
        // being it with its other style bits intact.
        record->style = (record->style & ~kControlKindMask) | (wParam & kControlKindMask);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace host
