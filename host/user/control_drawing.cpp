// The drawing the standard controls share, and the wrapping of static text.
#include "host/user/control_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/gdi/device_context.h"
#include "host/screen/framebuffer.h"

namespace host {

COLORREF DialogColour() { return ThreeDimensionalLook() ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW); }

// Right and bottom are exclusive, as in FillRect, so a line one pixel thick spans x to x + 1.
void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// The dark edges are drawn last and so own the top right and bottom left corner pixels.
void Bevel(HDC dc, const RECT& r, COLORREF light, COLORREF dark) {
    FillSolid(dc, r.left, r.top, r.right, r.top + 1, light);
    FillSolid(dc, r.left, r.top, r.left + 1, r.bottom, light);
    FillSolid(dc, r.left, r.bottom - 1, r.right, r.bottom, dark);
    FillSolid(dc, r.right - 1, r.top, r.right, r.bottom, dark);
}

void FocusMark(HDC dc, const RECT& r) {
    for (int x = r.left; x < r.right; x += 2) {
        FillSolid(dc, x, r.top, x + 1, r.top + 1, kBlack);
        FillSolid(dc, x, r.bottom - 1, x + 1, r.bottom, kBlack);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        FillSolid(dc, r.left, y, r.left + 1, y + 1, kBlack);
        FillSolid(dc, r.right - 1, y, r.right, y + 1, kBlack);
    }
    // The rectangle is relative to the device context, so its origin is added to get framebuffer
    // pixels. The dots are drawn even when no context is found; just the mark is left out.
    if (const DeviceContext* context = FindDeviceContext(dc))
        TheFramebuffer().MarkFocus(PixelRect{r.left + context->originX, r.top + context->originY,
                                             r.right + context->originX, r.bottom + context->originY});
}

// The text and background colours stay set in the device context afterwards.
void TextAt(HDC dc, int x, int y, const std::string& text, COLORREF fg, COLORREF bg, const RECT* clip) {
    SetTextColor(dc, fg);
    SetBkColor(dc, bg);
    ExtTextOut(dc, x, y, clip != nullptr ? ETO_CLIPPED : 0, clip, text.c_str(), static_cast<UINT>(text.size()),
               nullptr);
}

std::string WithoutMnemonics(const std::string& text) {
    std::string label;
    for (size_t i = 0; i < text.size(); i++) {
        // Skips the mark and keeps what follows: "&File" gives "File" and "A && B" gives "A & B".
        // An '&' at the very end has nothing to mark and stays.
        if (text[i] == '&' && i + 1 < text.size()) i++;
        label += text[i];
    }
    return label;
}

// Breaks text into lines of at most `columns` characters at spaces; a word
// longer than a line is cut. Line feeds break too.
std::vector<std::string> WrapText(const std::string& text, int columns) {
    std::vector<std::string> lines;
    // With no columns the loop that cuts long words would erase nothing and never end.
    columns = std::max(columns, 1);
    std::string line;
    size_t i = 0;
    auto flush = [&] {
        lines.push_back(line);
        line.clear();
    };
    while (i <= text.size()) {
        if (i == text.size()) {
            if (!line.empty()) flush();
            break;
        }
        char c = text[i];
        if (c == '\r') { i++; continue; }
        // Flushes an empty line too, so "a\n\nb" gives three lines with a blank one in the middle.
        if (c == '\n') { flush(); i++; continue; }
        if (c == ' ') {
            // Spaces at the start of a line are dropped, and so are those that would pass the last
            // column.
            if (!line.empty() && static_cast<int>(line.size()) < columns) line += ' ';
            i++;
            continue;
        }
        size_t end = text.find_first_of(" \r\n", i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        // With 10 columns, "hello world" has "hello " (6) plus "world" (5), which is 11, so
        // "hello" is flushed without its space and "world" starts a new line.
        if (static_cast<int>(line.size() + word.size()) > columns && !line.empty()) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            flush();
        }
        // The line is empty whenever this loop runs. A word of 12 characters in 5 columns gives
        // two full lines, and the last 2 characters stay open for the next word.
        while (static_cast<int>(word.size()) > columns) {
            lines.push_back(word.substr(0, static_cast<size_t>(columns)));
            word.erase(0, static_cast<size_t>(columns));
        }
        line += word;
        i = end;
    }
    return lines;
}

RECT ClientOf(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return r;
}

// Sent, not posted: the parent's handler runs before this returns and may destroy the control, so
// look the record up again before using it afterwards.
void NotifyParent(WindowRecord& record, int code) {
    SendMessage(record.parent, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(record.id)),
                MAKELONG(record.handle, code));
}

}  // namespace host
