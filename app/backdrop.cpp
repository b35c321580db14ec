#include "app/mainwindow.h"

#include "app/appstate.h"

// 69 bands at least, so the last five or more are black.
#define GRADIENT_BANDS 69
#define GRADIENT_STEP 4

static void PaintGradient(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    appState.screenWidth = (short)GetDeviceCaps(dc, HORZRES);
    appState.screenHeight = (short)GetDeviceCaps(dc, VERTRES);

    // A display under 69 pixels high would give bands of no height: they are
    // one pixel high then, so the paint still ends.
    int bandHeight = appState.screenHeight / GRADIENT_BANDS;
    if (bandHeight < 1)
        bandHeight = 1;
    int blue = 255;
    for (int y = 0; y < appState.screenHeight; y += bandHeight) {
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, blue));
        RECT band;
        band.left = 0;
        band.top = y;
        band.right = appState.screenWidth;
        band.bottom = y + bandHeight;
        FillRect(dc, &band, brush);
        DeleteObject(brush);
        blue -= GRADIENT_STEP;
        if (blue < 0)
            blue = 0;
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK BackdropWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintGradient(window);
        return 0;
    case WM_ERASEBKGND:
        // The paint covers everything, so the class brush never shows.
        return 1;
    case WM_TIMER:
        appState.timerPending = 0;
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
