// Device contexts as the window manager hands them out: an origin on the
// screen, a clip region in screen pixels, and the drawing state that SetBkColor
// and the like change. Internal to the platform.
#ifndef QUARN_HOST_GDI_DEVICE_CONTEXT_H
#define QUARN_HOST_GDI_DEVICE_CONTEXT_H

#include <string>
#include <vector>

#include "host/gdi/region.h"
#include "win16.h"

namespace host {

struct DeviceContext {
    HWND window = 0;
    int originX = 0, originY = 0;  // screen position of the context's 0,0
    Region clip;                   // screen pixels that may be drawn
    COLORREF background = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    int backgroundMode = OPAQUE;
    HBRUSH brush = 0;
    HFONT font = 0;
    std::vector<std::string> drawnTexts;  // what ExtTextOut wrote, in order
};

HDC CreateDeviceContext(HWND window, int originX, int originY, const Region& clip);
DeviceContext* FindDeviceContext(HDC dc);
void ReleaseDeviceContext(HDC dc);

// Text stands on whole cells of the screen: the screen pixel of the cell edge
// nearest to `pixel` (cells of `cellSize` pixels from 0), and the point in a
// context's own coordinates where text asked for at x, y is drawn.
int NearestCellEdge(int pixel, int cellSize);
POINT TextCellOrigin(HDC dc, int x, int y);

// The colour of a brush; false for the null brush or no brush.
bool BrushColour(HBRUSH brush, COLORREF* colour);

// GDI objects made and not yet deleted (tests find leaks with it).
int LiveGdiObjects();
void ResetGdi();

}  // namespace host

#endif
