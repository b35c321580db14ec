// GDI objects (brushes, the system font) and device contexts.
#include <map>

#include "host/gdi/device_context.h"
#include "host/screen/framebuffer.h"

namespace host {

namespace {

// Stock objects, contexts (0x3000 to 0x3FFF) and brushes (0x4000 to 0x7FFF) have separate handle
// ranges, so a handle's value tells its kind.
constexpr HGDIOBJ kStockBase = 0x0F00;
constexpr HGDIOBJ kFirstObject = 0x4000;
constexpr HDC kFirstContext = 0x3000;

struct Gdi {
    std::map<HGDIOBJ, COLORREF> brushes;
    HGDIOBJ nextObject = kFirstObject;
    std::map<HDC, DeviceContext> contexts;
    HDC nextContext = kFirstContext;
};

Gdi& TheGdi() {
    static Gdi gdi;
    return gdi;
}

bool IsStock(HGDIOBJ object) { return object >= kStockBase && object <= kStockBase + SYSTEM_FONT; }

// Searches round robin from *next, so a freed handle is not given out again until the search comes
// round to it. After `last` it wraps: with contexts, 0x3FFF is followed by 0x3000. Returns 0 once
// every handle in the range is taken, which callers pass on as failure.
template <typename Map>
WORD FreeHandle(Map& map, WORD* next, WORD first, WORD last) {
    for (int tries = 0; tries <= last - first; tries++) {
        WORD handle = *next;
        *next = static_cast<WORD>(*next >= last ? first : *next + 1);
        if (map.find(handle) == map.end()) return handle;
    }
    return 0;
}

}  // namespace

HDC CreateDeviceContext(HWND window, int originX, int originY, const Region& clip) {
    Gdi& gdi = TheGdi();
    HDC handle = FreeHandle(gdi.contexts, &gdi.nextContext, kFirstContext, 0x3FFF);
    if (handle == 0) return 0;
    DeviceContext& dc = gdi.contexts[handle];
    dc.window = window;
    dc.originX = originX;
    dc.originY = originY;
    dc.clip = clip;
    dc.brush = kStockBase + WHITE_BRUSH;
    dc.font = kStockBase + SYSTEM_FONT;
    return handle;
}

// The pointer goes into the map's own entry: it survives the creation of other contexts, but not
// the release of this one or ResetGdi.
DeviceContext* FindDeviceContext(HDC dc) {
    auto found = TheGdi().contexts.find(dc);
    return found == TheGdi().contexts.end() ? nullptr : &found->second;
}

void ReleaseDeviceContext(HDC dc) { TheGdi().contexts.erase(dc); }

bool BrushColour(HBRUSH brush, COLORREF* colour) {
    // The subtraction is done in int, so a handle below the base turns negative and meets no case.
    // The null brush has no case either and is not in the map, so it ends in false with *colour
    // untouched.
    switch (brush - kStockBase) {
    case WHITE_BRUSH: *colour = RGB(255, 255, 255); return true;
    case LTGRAY_BRUSH: *colour = RGB(192, 192, 192); return true;
    case GRAY_BRUSH: *colour = RGB(128, 128, 128); return true;
    case DKGRAY_BRUSH: *colour = RGB(64, 64, 64); return true;
    case BLACK_BRUSH: *colour = RGB(0, 0, 0); return true;
    default: break;
    }
    auto found = TheGdi().brushes.find(brush);
    if (found == TheGdi().brushes.end()) return false;
    *colour = found->second;
    return true;
}

// Counts created brushes only; stock objects and contexts are left out.
int LiveGdiObjects() { return static_cast<int>(TheGdi().brushes.size()); }

// Handle numbering starts over too, so old handles may come to name new objects.
void ResetGdi() { TheGdi() = Gdi(); }

}  // namespace host

using host::TheGdi;

// Stock objects have fixed handles that are never freed.
HGDIOBJ GetStockObject(int object) {
    if (object < WHITE_BRUSH || object > SYSTEM_FONT) return 0;
    // WHITE_BRUSH, 0, gives 0x0F00 and SYSTEM_FONT, 13, gives 0x0F0D.
    return static_cast<HGDIOBJ>(host::kStockBase + object);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    host::Gdi& gdi = TheGdi();
    HGDIOBJ handle = host::FreeHandle(gdi.brushes, &gdi.nextObject, host::kFirstObject, 0x7FFF);
    if (handle == 0) return 0;
    gdi.brushes[handle] = colour & 0xFFFFFF;
    return handle;
}

BOOL DeleteObject(HGDIOBJ object) {
    // Reports success but removes nothing.
    if (host::IsStock(object)) return TRUE;
    // An object still selected into a context is not deleted.
    for (const auto& [handle, dc] : TheGdi().contexts) {
        if (dc.brush == object) return FALSE;
    }
    return TheGdi().brushes.erase(object) > 0 ? TRUE : FALSE;
}

// Returns the previous object of the same kind, font or brush, so that the caller can select it
// back. An unknown object gives 0 and leaves the context as it was.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    host::DeviceContext* context = host::FindDeviceContext(dc);
    if (context == nullptr) return 0;
    if (object == host::kStockBase + SYSTEM_FONT) {
        HGDIOBJ previous = context->font;
        context->font = object;
        return previous;
    }
    COLORREF colour;
    // The null brush is tested by itself because BrushColour returns false for it.
    if (object == host::kStockBase + NULL_BRUSH || host::BrushColour(object, &colour)) {
        HGDIOBJ previous = context->brush;
        context->brush = object;
        return previous;
    }
    return 0;
}

int GetDeviceCaps(HDC dc, int index) {
    if (host::FindDeviceContext(dc) == nullptr) return 0;
    switch (index) {
    case HORZRES: return host::TheFramebuffer().width();
    case VERTRES: return host::TheFramebuffer().height();
    case BITSPIXEL: return 24;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}
