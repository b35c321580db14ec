// The single-line edit field: typed characters go in at the caret,
// Backspace takes the one before it, Left, Right, Home and End move it, a
// click puts it under the mouse. Given the focus, the field selects its
// whole text, so that typing replaces it, as on the host.
#include <algorithm>
#include <string>

#include "host/screen/framebuffer.h"
#include "host/user/control_drawing.h"
#include "host/user/window_table.h"

namespace host {

namespace {

// Blank pixels on either side of the text. Columns, Paint and the click handler measure cells from
// the same edge, so all must use this value.
constexpr int kMargin = 2;

EditState& StateOf(WindowRecord& record) {
    if (!record.edit) record.edit = std::make_unique<EditState>();
    return *record.edit;
}

int Columns(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    // At least one column, even in a field narrower than its margins: KeepCaretInView subtracts
    // columns from the caret and needs a cell to put it in.
    return std::max((r.right - 2 * kMargin) / kCellWidth, 1);
}

// Keeps the caret inside the text and inside what the field shows.
void KeepCaretInView(WindowRecord& record) {
    EditState& edit = StateOf(record);
    // Callers may leave the caret past the end, as Right and a click beyond the text do; this cut
    // must come before the scrolling, which works from the caret.
    edit.caret = std::min(edit.caret, record.text.size());
    size_t columns = static_cast<size_t>(Columns(record.handle));
    if (edit.caret < edit.first) edit.first = edit.caret;
    // The caret takes a column of its own, also after the last character. With 10 columns, first
    // at 0 and the caret at 10, first becomes 1 and the caret stands in the last column.
    if (edit.caret >= edit.first + columns) edit.first = edit.caret - columns + 1;
    edit.first = std::min(edit.first, record.text.size());
    InvalidateRect(record.handle, nullptr, FALSE);
}

void Paint(HDC dc, WindowRecord& record) {
    EditState& edit = StateOf(record);
    RECT r;
    GetClientRect(record.handle, &r);
    COLORREF paper = GetSysColor(COLOR_WINDOW), ink = GetSysColor(COLOR_WINDOWTEXT);
    FillSolid(dc, r.left, r.top, r.right, r.bottom, paper);
    bool focused = GetFocus() == record.handle;
    std::string shown = record.text.substr(std::min(edit.first, record.text.size()));
    int y = (r.bottom - kCellHeight) / 2;
    // An empty field has nothing to highlight, so with the focus it shows the caret instead.
    bool highlighted = focused && edit.wholeText && !record.text.empty();
    SetTextColor(dc, highlighted ? paper : ink);
    SetBkColor(dc, highlighted ? RGB(0, 0, 128) : paper);
    ExtTextOut(dc, kMargin, y, ETO_CLIPPED, &r, shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
    if (focused && !highlighted) {
        // The caret as an inverted cell, which a character screen can show.
        size_t at = edit.caret - edit.first;
        std::string under = at < shown.size() ? shown.substr(at, 1) : " ";
        SetTextColor(dc, paper);
        SetBkColor(dc, ink);
        int x = kMargin + static_cast<int>(at) * kCellWidth;
        RECT cell{x, y, x + kCellWidth, y + kCellHeight};
        ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &cell, under.c_str(), 1, nullptr);
    }
}

}  // namespace

LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    EditState& edit = StateOf(*record);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        Paint(dc, *record);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETFOCUS:
        edit.wholeText = true;
        edit.caret = record->text.size();
        KeepCaretInView(*record);
        return 0;
    case WM_KILLFOCUS:
        edit.wholeText = false;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(window);
        // Taking the focus can run other handlers, WM_SETFOCUS here among them, so the record is
        // looked up again in case the window has gone.
        record = FindWindowRecord(window);
        if (record == nullptr) return 0;
        int x = static_cast<short>(LOWORD(lParam));
        // WM_SETFOCUS selects the whole text and sends the caret to the end; undoing both must
        // therefore follow SetFocus.
        record->edit->wholeText = false;
        // Adding half a cell picks the nearer gap between characters: with first at 5, a click
        // 2.75 cells into the text gives 5 + 3 = 8. A click left of the margin gives first itself.
        record->edit->caret = record->edit->first + static_cast<size_t>(std::max(x - kMargin + kCellWidth / 2, 0) / kCellWidth);
        KeepCaretInView(*record);
        return 0;
    }
    case WM_KEYDOWN: {
        size_t caret = edit.caret;
        switch (wParam) {
        case VK_LEFT: caret = caret > 0 ? caret - 1 : 0; break;
        case VK_RIGHT: caret++; break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = record->text.size(); break;
        case VK_DELETE:
            // Delete takes the character after the caret, or the whole
            // selected text.
            if (edit.wholeText) {
                record->text.clear();
                caret = 0;
                edit.first = 0;
            } else if (caret < record->text.size()) {
                record->text.erase(caret, 1);
            }
            break;
        default: return 0;
        }
        edit.wholeText = false;
        edit.caret = caret;
        KeepCaretInView(*record);
        return 0;
    }
    case WM_CHAR: {
        unsigned char c = static_cast<unsigned char>(wParam);
        // Control characters are dropped except Backspace; c is unsigned, so characters from 0x80
        // up pass.
        if (c != '\b' && (c < 0x20 || c == 0x7F)) return 0;
        if (edit.wholeText) {
            record->text.clear();
            edit.caret = edit.first = 0;
            edit.wholeText = false;
            // Backspace on selected text has done its work by clearing it; a typed character goes
            // on to be inserted at 0.
            if (c == '\b') {
                KeepCaretInView(*record);
                return 0;
            }
        }
        if (c == '\b') {
            if (edit.caret > 0) record->text.erase(--edit.caret, 1);
        } else {
            record->text.insert(edit.caret++, 1, static_cast<char>(c));
        }
        KeepCaretInView(*record);
        return 0;
    }
    case WM_SETTEXT:
        // The new text has to be in the record before its length can place the caret.
        // KeepCaretInView then scrolls from 0 just far enough to show the end.
        DefWindowProc(window, message, wParam, lParam);
        edit.caret = record->text.size();
        edit.first = 0;
        KeepCaretInView(*record);
        return TRUE;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace host
