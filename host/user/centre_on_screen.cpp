/*
 * Moves a window, size unchanged, so that the framebuffer's spare width and height are split
 * evenly around it.
 */
#include "host/screen/framebuffer.h"
#include "host/user/window_table.h"

namespace host {

void CentreOnScreen(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    MoveWindow(window, (TheFramebuffer().width() - width) / 2, (TheFramebuffer().height() - height) / 2, width,
               height, FALSE);
}

}  // namespace host
