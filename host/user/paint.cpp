// Invalidation and painting: update regions, exposure of what a window
// uncovers, BeginPaint and EndPaint, window frames and the desktop.
#include <algorithm>

#include "host/gdi/device_context.h"
#include "host/screen/framebuffer.h"
#include "host/user/control_drawing.h"
#include "host/user/window_table.h"

namespace host {

namespace {

constexpr COLORREF kDesktop = RGB(0, 128, 128);
constexpr COLORREF kActiveCaption = RGB(0, 0, 128);
constexpr COLORREF kInactiveCaption = RGB(255, 255, 255);
constexpr COLORREF kFrameFace = RGB(192, 192, 192);

PixelRect ScreenBounds() { return PixelRect{0, 0, TheFramebuffer().width(), TheFramebuffer().height()}; }

// Marks what this window and its descendants show of area, given in screen coordinates, as needing
// paint. Nothing is drawn here: the client part joins the update region, and the frame is left to
// framePending.
void Expose(WindowRecord& record, const Region& area) {
    if (!ReallyVisible(record)) return;
    PixelRect client = ClientScreenRect(record);
    Region clientPart = VisibleRegion(record, false);
    clientPart.IntersectWith(area);
    if (!clientPart.Empty()) {
        // Update regions are kept relative to the client area's top-left corner, so they stay
        // right when the window moves; BeginPaint shifts them back to the screen.
        clientPart.Offset(-client.left, -client.top);
        record.update.Add(clientPart);
        record.erasePending = true;
    }
    Region framePart = VisibleRegion(record, true);
    framePart.IntersectWith(area);
    framePart.Subtract(client);
    if (!framePart.Empty()) record.framePending = true;
    for (HWND child : record.children) {
        if (WindowRecord* c = FindWindowRecord(child)) Expose(*c, area);
    }
}

// Depth-first search for a window with something to paint, a parent before its children. A filter
// limits which window is returned, but the search still goes through the others.
HWND FindDirty(WindowRecord& record, HWND filter) {
    if (!ReallyVisible(record)) return 0;
    // Frames are drawn on the way, without a message, also for windows the filter passes over.
    if (record.framePending) PaintFrame(record);
    if (!record.update.Empty() && (filter == 0 || filter == record.handle)) return record.handle;
    for (HWND child : record.children) {
        if (WindowRecord* c = FindWindowRecord(child)) {
            if (HWND found = FindDirty(*c, filter)) return found;
        }
    }
    return 0;
}

}  // namespace

// The part of a window that can be seen, in screen coordinates: its rectangle, cut to the client
// area of each ancestor, less the visible top-level windows above its own, within the screen.
// Siblings that overlap are not taken off. A hidden window gives an empty region, so callers who
// need the old picture must ask before they hide it.
Region VisibleRegion(const WindowRecord& record, bool wholeWindow) {
    if (!ReallyVisible(record)) return Region();
    Region region(wholeWindow ? WindowScreenRect(record) : ClientScreenRect(record));
    for (WindowRecord* p = FindWindowRecord(record.parent); p != nullptr; p = FindWindowRecord(p->parent))
        region.IntersectWith(ClientScreenRect(*p));
    const WindowRecord* top = &record;
    while (top->parent != 0) top = FindWindowRecord(top->parent);
    // The list runs from the top down, so the loop stops at the window's own top-level window;
    // those after it cover nothing of it.
    for (HWND above : TopLevelWindows()) {
        if (above == top->handle) break;
        WindowRecord* other = FindWindowRecord(above);
        if (other != nullptr && other->visible) region.Subtract(WindowScreenRect(*other));
    }
    if (!wholeWindow && (record.style & WS_CLIPCHILDREN) != 0) {
        for (HWND child : record.children) {
            WindowRecord* c = FindWindowRecord(child);
            if (c != nullptr && c->visible) region.Subtract(WindowScreenRect(*c));
        }
    }
    region.IntersectWith(ScreenBounds());
    return region;
}

// Replaces the update region by the whole client area and asks for erasing, whether or not the
// window is visible. A window without frame and caption gets framePending cleared, as it has
// nothing to draw there.
void InvalidateWhole(WindowRecord& record, bool withChildren) {
    PixelRect client = ClientScreenRect(record);
    record.update.Clear();
    record.update.Add(PixelRect{0, 0, client.right - client.left, client.bottom - client.top});
    record.erasePending = true;
    record.framePending = FrameWidth(record) > 0 || CaptionHeight(record) > 0;
    if (!withChildren) return;
    for (HWND child : record.children) {
        if (WindowRecord* c = FindWindowRecord(child)) InvalidateWhole(*c, true);
    }
}

// Every visible top-level window is offered the whole area, and Expose keeps the part it really
// shows. What no window covers is desktop, which gets no paint message and is filled at once.
void ExposeScreen(const Region& area) {
    if (area.Empty()) return;
    Region desktop = area;
    for (HWND handle : TopLevelWindows()) {
        WindowRecord* record = FindWindowRecord(handle);
        if (record == nullptr || !record->visible) continue;
        Expose(*record, area);
        desktop.Subtract(WindowScreenRect(*record));
    }
    PaintDesktop(desktop);
}

void PaintDesktop(const Region& area) {
    for (const PixelRect& r : area.rects()) TheFramebuffer().Fill(Intersect(r, ScreenBounds()), kDesktop);
}

HWND NextWindowToPaint(HWND filter) {
    const std::vector<HWND> order = TopLevelWindows();
    // From the bottom window up, so that windows lower in the z-order are painted first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        WindowRecord* record = FindWindowRecord(*it);
        if (record == nullptr) continue;
        if (HWND found = FindDirty(*record, filter)) return found;
    }
    return 0;
}

void PaintFrame(WindowRecord& record) {
    // Cleared before the checks, so a frame that cannot be seen does not stay pending;
    // InvalidateWhole asks for it again when the window is shown.
    record.framePending = false;
    if (!ReallyVisible(record)) return;
    PixelRect window = WindowScreenRect(record);
    Region clip = VisibleRegion(record, true);
    // The client area is cut from the clip, so drawing the frame cannot touch what the window
    // itself has painted.
    clip.Subtract(ClientScreenRect(record));
    if (clip.Empty()) return;
    HDC dc = CreateDeviceContext(record.handle, window.left, window.top, clip);
    int width = window.right - window.left, height = window.bottom - window.top;
    int frame = FrameWidth(record);
    int caption = CaptionHeight(record);
    RECT outline{0, 0, width, height};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (frame > 0) FrameRect(dc, &outline, black);
    if (frame > 1) {
        FillSolid(dc, 1, 1, width - 1, frame - 1, kFrameFace);
        FillSolid(dc, 1, height - frame + 1, width - 1, height - 1, kFrameFace);
        FillSolid(dc, 1, 1, frame - 1, height - 1, kFrameFace);
        FillSolid(dc, width - frame + 1, 1, width - 1, height - 1, kFrameFace);
        // With a frame of 4 the outline is pixel 0, the grey face pixels 1 and 2, and this inner
        // line pixel 3, right beside the caption or client area.
        RECT inner{frame - 1, frame - 1, width - frame + 1, height - frame + 1};
        FrameRect(dc, &inner, black);
    }
    if (caption > 0) {
        bool active = GetActiveWindow() == record.handle;
        COLORREF face = active ? kActiveCaption : kInactiveCaption;
        RECT bar{frame, frame, width - frame, frame + caption};
        int textLeft = bar.left;
        if ((record.style & WS_SYSMENU) != 0) {
            // The system-menu box: a bar on grey, as wide as two cells.
            FillSolid(dc, bar.left, bar.top, bar.left + 16, bar.bottom, kFrameFace);
            SetBkColor(dc, kFrameFace);
            SetTextColor(dc, RGB(0, 0, 0));
            ExtTextOut(dc, bar.left + 4, bar.top, 0, nullptr, "-", 1, nullptr);
            textLeft = bar.left + 16;
        }
        FillSolid(dc, textLeft, bar.top, bar.right, bar.bottom, face);
        SetBkColor(dc, face);
        SetTextColor(dc, active ? RGB(255, 255, 255) : RGB(0, 0, 0));
        int textWidth = static_cast<int>(record.text.size()) * kCellWidth;
        // The title is centred on the whole bar, not on what the system-menu box leaves. One too
        // long for that would start left of the bar, so it is held at textLeft and clipped on the
        // right.
        int x = bar.left + (bar.right - bar.left - textWidth) / 2;
        RECT textClip{textLeft, bar.top, bar.right, bar.bottom};
        ExtTextOut(dc, std::max(x, textLeft), bar.top, ETO_CLIPPED, &textClip, record.text.c_str(),
                   static_cast<UINT>(record.text.size()), nullptr);
    }
    ReleaseDeviceContext(dc);
}

}  // namespace host

using host::FindWindowRecord;
using host::WindowRecord;

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || paint == nullptr) return 0;
    if (record->framePending) SendMessage(window, WM_NCPAINT, 0, 0);
    // The procedure may have destroyed the window while it handled WM_NCPAINT, so the old pointer
    // cannot be used on.
    record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    host::PixelRect client = host::ClientScreenRect(*record);
    host::Region dirty = record->update;
    host::Region clip = host::VisibleRegion(*record, false);
    host::Region onScreen = dirty;
    onScreen.Offset(client.left, client.top);
    clip.IntersectWith(onScreen);
    bool erase = record->erasePending;
    // The update region and the flag are taken over and cleared before WM_ERASEBKGND goes out, so
    // what is invalidated from then on counts for the next paint.
    record->update.Clear();
    record->erasePending = false;
    HDC dc = host::CreateDeviceContext(window, client.left, client.top, clip);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    // rcPaint encloses the update region in client coordinates, also where other windows cover it;
    // the clip of the device context is what limits the drawing.
    host::PixelRect bounds = dirty.Bounds();
    paint->rcPaint = RECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
    // fErase tells the program that the background is still to be erased: TRUE when the procedure
    // answered WM_ERASEBKGND with 0.
    if (erase) paint->fErase = SendMessage(window, WM_ERASEBKGND, dc, 0) == 0 ? TRUE : FALSE;
    return dc;
}

void EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr) return;
    host::DeviceContext* dc = host::FindDeviceContext(paint->hdc);
    if (dc == nullptr) return;
    // A paint with nothing to paint (the default one after the program's
    // own) keeps what the last real one wrote.
    WindowRecord* record = FindWindowRecord(window);
    if (record != nullptr && (paint->rcPaint.right > paint->rcPaint.left || !dc->drawnTexts.empty()))
        record->paintedTexts = dc->drawnTexts;
    host::ReleaseDeviceContext(paint->hdc);
}

// Window 0 gives the whole screen, with no windows cut out. Otherwise the clip is what the client
// area shows at the time of the call.
HDC GetDC(HWND window) {
    if (window == 0) {
        host::Region screen(host::ScreenBounds());
        return host::CreateDeviceContext(0, 0, 0, screen);
    }
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    host::PixelRect client = host::ClientScreenRect(*record);
    return host::CreateDeviceContext(window, client.left, client.top, host::VisibleRegion(*record, false));
}

int ReleaseDC(HWND, HDC dc) {
    if (host::FindDeviceContext(dc) == nullptr) return 0;
    host::ReleaseDeviceContext(dc);
    return 1;
}

namespace {

void AddToUpdate(WindowRecord& record, const RECT* rect, BOOL erase) {
    host::PixelRect client = host::ClientScreenRect(record);
    host::PixelRect whole{0, 0, client.right - client.left, client.bottom - client.top};
    // The rectangle is cut to the client area, so the update region gets nothing from outside it.
    host::PixelRect part = rect == nullptr ? whole
                                           : host::Intersect(whole, host::PixelRect{rect->left, rect->top,
                                                                                    rect->right, rect->bottom});
    record.update.Add(part);
    // Only ever set here: a later call without erase does not take back an earlier request.
    if (erase) record.erasePending = true;
}

}  // namespace

void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    // Without a window every top-level window is invalidated with its children; rect and erase are
    // then ignored. With one, its children are left alone.
    if (window == 0) {
        for (HWND handle : host::TopLevelWindows()) {
            if (WindowRecord* record = FindWindowRecord(handle)) host::InvalidateWhole(*record, true);
        }
        return;
    }
    if (WindowRecord* record = FindWindowRecord(window)) AddToUpdate(*record, rect, erase);
}

void InvalidateRgn(HWND window, HRGN region, BOOL erase) {
    // The platform makes no regions the program could pass; none (0) is the
    // whole client area, as on the host.
    if (region != 0) return;
    if (WindowRecord* record = FindWindowRecord(window)) AddToUpdate(*record, nullptr, erase);
}

void ValidateRect(HWND window, const RECT* rect) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return;
    if (rect == nullptr) {
        record->update.Clear();
        record->erasePending = false;
    } else {
        // Validating a part leaves erasePending as it is, since the rest may still need erasing.
        record->update.Subtract(host::PixelRect{rect->left, rect->top, rect->right, rect->bottom});
    }
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return FALSE;
    // The update region is only read, so asking does not validate it. With nothing to paint the
    // rectangle is still written, and the result is FALSE.
    host::PixelRect bounds = record->update.Bounds();
    if (rect != nullptr) *rect = RECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
    return record->update.Empty() ? FALSE : TRUE;
}
