/*
 * Answers questions about the system's colours and sizes from fixed values, except for the screen
 * size, which is read from the framebuffer at each call.
 */
#include "host/screen/framebuffer.h"
#include "win16.h"

DWORD GetSysColor(int index) {
    // The standard colours of the host's default scheme.
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    default: return RGB(192, 192, 192);
    }
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return host::TheFramebuffer().width();
    case SM_CYSCREEN: return host::TheFramebuffer().height();
    // The caption height and the frame width below repeat kCaptionHeight and kThickFrame of
    // window.cpp; change them together.
    case SM_CYCAPTION: return 16;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    default: return 0;
    }
}
