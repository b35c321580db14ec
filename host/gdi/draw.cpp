// Rectangles and text into the framebuffer, clipped to the context.
#include <string>

#include "host/gdi/device_context.h"
#include "host/screen/framebuffer.h"

namespace {

host::PixelRect OnScreen(const host::DeviceContext& dc, const RECT& rect) {
    return host::PixelRect{rect.left + dc.originX, rect.top + dc.originY, rect.right + dc.originX,
                           rect.bottom + dc.originY};
}

void FillClipped(const host::DeviceContext& dc, const host::PixelRect& rect, COLORREF colour) {
    if (rect.Empty()) return;
    for (const host::PixelRect& part : dc.clip.rects())
        host::TheFramebuffer().Fill(host::Intersect(part, rect), colour);
}

}  // namespace

namespace host {

int NearestCellEdge(int pixel, int cellSize) {
    int shifted = pixel + cellSize / 2;
    int cells = shifted >= 0 ? shifted / cellSize : -((-shifted + cellSize - 1) / cellSize);
    return cells * cellSize;
}

}  // namespace host

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    host::DeviceContext* context = host::FindDeviceContext(dc);
    COLORREF colour;
    if (context == nullptr || rect == nullptr || !host::BrushColour(brush, &colour)) return 0;
    FillClipped(*context, OnScreen(*context, *rect), colour);
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    host::DeviceContext* context = host::FindDeviceContext(dc);
    COLORREF colour;
    if (context == nullptr || rect == nullptr || !host::BrushColour(brush, &colour)) return 0;
    host::PixelRect r = OnScreen(*context, *rect);
    if (r.Empty()) return 1;
    FillClipped(*context, {r.left, r.top, r.right, r.top + 1}, colour);
    FillClipped(*context, {r.left, r.bottom - 1, r.right, r.bottom}, colour);
    FillClipped(*context, {r.left, r.top, r.left + 1, r.bottom}, colour);
    FillClipped(*context, {r.right - 1, r.top, r.right, r.bottom}, colour);
    return 1;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    host::DeviceContext* context = host::FindDeviceContext(dc);
    if (context == nullptr) return 0x80000000;
    COLORREF previous = context->background;
    context->background = colour & 0xFFFFFF;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    host::DeviceContext* context = host::FindDeviceContext(dc);
    if (context == nullptr) return 0x80000000;
    COLORREF previous = context->text;
    context->text = colour & 0xFFFFFF;
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    host::DeviceContext* context = host::FindDeviceContext(dc);
    if (context == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    int previous = context->backgroundMode;
    context->backgroundMode = mode;
    return previous;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* widths) {
    host::DeviceContext* context = host::FindDeviceContext(dc);
    if (context == nullptr) return FALSE;
    if (text == nullptr) count = 0;
    host::Region clip = context->clip;
    if (rect != nullptr) {
        host::PixelRect box = OnScreen(*context, *rect);
        if ((options & ETO_OPAQUE) != 0) FillClipped(*context, box, context->background);
        if ((options & ETO_CLIPPED) != 0) clip.IntersectWith(box);
    }
    if (count == 0) return TRUE;
    context->drawnTexts.emplace_back(text, count);
    // Text stands on whole cells: each character belongs to the cell nearest
    // to where it was asked for, and shows when the clip holds the middle of
    // that cell (one of its two middle columns on the upper middle row, so
    // that of a text drawn in two parts split inside a cell exactly one part
    // shows it, and a control N cells high or wide shows N whole lines or
    // columns wherever it stands). It is drawn where it was asked for, so
    // the pictures show it in its place; the terminal shows it in its cell.
    int left = x + context->originX;
    int top = y + context->originY;
    int cellTop = host::NearestCellEdge(top, host::kCellHeight);
    bool opaque = context->backgroundMode == OPAQUE;
    for (UINT i = 0; i < count; i++) {
        int cellLeft = host::NearestCellEdge(left, host::kCellWidth);
        int middleY = cellTop + host::kCellHeight / 2 - 1;
        bool shows = clip.Contains(cellLeft + host::kCellWidth / 2 - 1, middleY) ||
                     clip.Contains(cellLeft + host::kCellWidth / 2, middleY);
        host::PixelRect box{left, top, left + host::kCellWidth, top + host::kCellHeight};
        for (const host::PixelRect& part : clip.rects()) {
            host::PixelRect visible = host::Intersect(part, box);
            if (!visible.Empty())
                host::TheFramebuffer().DrawGlyph(text[i], cellLeft, cellTop, visible, context->text,
                                                 context->background, opaque, shows, left - cellLeft,
                                                 top - cellTop);
        }
        left += widths != nullptr ? widths[i] : host::kCellWidth;
    }
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    return ExtTextOut(dc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
    SIZE size{0, 0};
    GetTextExtentPoint(dc, text, count, &size);
    return MAKELONG(size.cx, size.cy);
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size) {
    if (host::FindDeviceContext(dc) == nullptr || size == nullptr) return FALSE;
    if (text == nullptr || count < 0) count = 0;
    size->cx = count * host::kCellWidth;
    size->cy = host::kCellHeight;
    return TRUE;
}
