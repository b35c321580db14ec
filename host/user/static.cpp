// Static text, left or centred and wrapped at spaces, and black rectangles.
#include <string>
#include <vector>

#include "host/user/control_drawing.h"
#include "host/user/window_table.h"

namespace host {

LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_ERASEBKGND:
        // Claims the erasing as done, so BeginPaint reports fErase as FALSE; WM_PAINT fills the
        // text's background itself.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT r = ClientOf(window);
        DWORD kind = ControlKind(*record);
        if (kind == SS_BLACKRECT) {
            if (ThreeDimensionalLook()) {
                // The 3-D look draws it as an edge sunk into the face and
                // leaves the inside to what is painted there.
                Bevel(dc, r, GetSysColor(COLOR_BTNSHADOW), kWhite);
            } else {
                FillSolid(dc, r.left, r.top, r.right, r.bottom, kBlack);
            }
        } else {
            COLORREF bg = DialogColour();
            FillSolid(dc, r.left, r.top, r.right, r.bottom, bg);
            // The width is turned into whole cells for wrapping: with cells of 8 pixels, a control
            // 200 wide takes 25 characters a line.
            std::vector<std::string> lines = WrapText(WithoutMnemonics(record->text), r.right / kCellWidth);
            for (size_t i = 0; i < lines.size(); i++) {
                int width = static_cast<int>(lines[i].size()) * kCellWidth;
                // Each line is centred by itself: 10 characters of 8 pixels in a width of 200
                // start at (200 - 80) / 2 = 60.
                int x = kind == SS_CENTER ? (r.right - width) / 2 : 0;
                TextAt(dc, x, static_cast<int>(i) * kCellHeight, lines[i], record->enabled ? kBlack : kGrayText, bg, &r);
            }
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETTEXT:
        // DefWindowProc stores the new text but does not invalidate the client area, so that is
        // done here.
        DefWindowProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case WM_ENABLE:
        // The text is grey while disabled, so a change of state needs a new paint.
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace host
