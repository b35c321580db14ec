// Windows, painting, z-order and timers as the program relies on them.
#include <gtest/gtest.h>

#include "host/gdi/device_context.h"
#include "host/screen/framebuffer.h"
#include "host/screen/trace.h"
#include "host/session/session.h"
#include "host/user/clock.h"
#include "host/user/message_queue.h"
#include "win16.h"

namespace {

// Drives the windowing calls end to end and checks the pixels, rectangles and messages that come
// out. The window procedure and the timer callback leave their traces in one shared record, and
// tests change a shared colour before they invalidate, so that a pixel tells which paint last
// reached it. Invalidating only marks an area; the drawing happens when messages are pumped, so
// pixel checks come after a pump. The fixture resets the platform and the shared state before each
// test.
struct Counts {
    int paints = 0, erases = 0, timers = 0;
    RECT lastPaint{};
    WPARAM lastTimer = 0;
};
Counts counts;
COLORREF paintColour = RGB(255, 0, 0);

LRESULT CALLBACK PaintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        counts.erases++;
        // Nonzero says the background is dealt with. Nothing is drawn here, so the colours checked
        // come from WM_PAINT alone.
        return 1;
    case WM_PAINT: {
        counts.paints++;
        PAINTSTRUCT paint;
        // BeginPaint validates the update region. Without it WM_PAINT would keep coming and Pump
        // would not end.
        HDC dc = BeginPaint(window, &paint);
        counts.lastPaint = paint.rcPaint;
        // Larger than any window or screen used here, so only clipping limits the fill.
        RECT all{0, 0, 10000, 10000};
        HBRUSH brush = CreateSolidBrush(paintColour);
        FillRect(dc, &all, brush);
        // The brush was never selected into the DC, so it can go before EndPaint. The check for
        // zero live GDI objects depends on this.
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER:
        counts.timers++;
        counts.lastTimer = wParam;
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

class WindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        host::ResetPlatform();
        host::UseClock(host::ClockKind::Virtual);
        counts = Counts();
        paintColour = RGB(255, 0, 0);
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = PaintingProc;
        windowClass.lpszClassName = "Painting";
        ASSERT_TRUE(RegisterClass(&windowClass));
    }
    void TearDown() override { host::ResetPlatform(); }

    // The default WS_POPUP has no caption or frame, so client and window areas coincide.
    // WS_VISIBLE is not set, so a window needs ShowWindow before it paints.
    HWND Make(int x, int y, int width, int height, DWORD style = WS_POPUP, HWND owner = 0) {
        return CreateWindow("Painting", "w", style, x, y, width, height, owner, 0, 0, nullptr);
    }
    static void Pump() {
        // PeekMessage returns FALSE on an empty queue, where GetMessage would wait.
        MSG message;
        while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
    }
    // Takes screen coordinates, not client ones.
    static COLORREF At(int x, int y) { return host::TheFramebuffer().Pixel(x, y); }
};

TEST_F(WindowManager, PaintIsClippedToTheUpdateRegionAndValidatesIt) {
    HWND window = Make(0, 0, 100, 100);
    ShowWindow(window, SW_SHOW);
    Pump();
    EXPECT_EQ(counts.paints, 1);
    EXPECT_EQ(counts.erases, 1);
    EXPECT_EQ(At(50, 50), RGB(255, 0, 0));

    paintColour = RGB(0, 255, 0);
    // Right and bottom are exclusive: pixels 10 to 19 are invalid, so (15, 15) changes and (25,
    // 15) keeps the old red.
    RECT part{10, 10, 20, 20};
    InvalidateRect(window, &part, FALSE);
    Pump();
    EXPECT_EQ(counts.paints, 2);
    EXPECT_EQ(counts.erases, 1) << "no erase was asked for";
    EXPECT_EQ(counts.lastPaint.left, 10);
    EXPECT_EQ(counts.lastPaint.bottom, 20);
    EXPECT_EQ(At(15, 15), RGB(0, 255, 0));
    EXPECT_EQ(At(25, 15), RGB(255, 0, 0)) << "drawing went past the update region";
    RECT left;
    EXPECT_FALSE(GetUpdateRect(window, &left, FALSE));

    // A null region means the whole client area, and TRUE asks for an erase, so the count goes
    // from 1 to 2.
    InvalidateRgn(window, 0, TRUE);
    Pump();
    EXPECT_EQ(counts.erases, 2);
    EXPECT_EQ(At(50, 50), RGB(0, 255, 0));
    EXPECT_EQ(host::LiveGdiObjects(), 0);
}

TEST_F(WindowManager, WindowsAboveClipAndUncoverWhenTheyGo) {
    HWND below = Make(0, 0, 200, 200);
    ShowWindow(below, SW_SHOW);
    Pump();
    paintColour = RGB(0, 0, 255);
    // Covers pixels 50 to 99 both ways: (75, 75) lies under it, (10, 10) does not.
    HWND above = Make(50, 50, 50, 50);
    ShowWindow(above, SW_SHOW);
    Pump();
    paintColour = RGB(0, 255, 0);
    InvalidateRect(below, nullptr, FALSE);
    Pump();
    EXPECT_EQ(At(10, 10), RGB(0, 255, 0));
    EXPECT_EQ(At(75, 75), RGB(0, 0, 255)) << "the lower window painted over the upper";
    int before = counts.paints;
    paintColour = RGB(255, 255, 0);
    DestroyWindow(above);
    Pump();
    EXPECT_EQ(counts.paints, before + 1);
    EXPECT_EQ(At(75, 75), RGB(255, 255, 0));
    EXPECT_EQ(At(10, 10), RGB(0, 255, 0)) << "only what was uncovered is repainted";
}

TEST_F(WindowManager, ZOrderKeepsTopmostAndOwnedWindowsAbove) {
    HWND backdrop = Make(0, 0, 640, 480, WS_CAPTION | WS_THICKFRAME);
    ShowWindow(backdrop, SW_SHOWMAXIMIZED);
    RECT rect;
    GetWindowRect(backdrop, &rect);
    // The maximised frame hangs 4 pixels over each side: -4 on the left, 640 + 4 = 644 on the
    // right. The client area thus starts at x = 0, just below the caption.
    EXPECT_EQ(rect.left, -4);
    EXPECT_EQ(rect.right, 644);
    POINT origin{0, 0};
    ClientToScreen(backdrop, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, GetSystemMetrics(SM_CYCAPTION));
    POINT point{100, 100};
    ScreenToClient(backdrop, &point);
    EXPECT_EQ(point.y, 100 - origin.y);

    HWND owned = Make(100, 100, 50, 50, WS_POPUP, backdrop);
    HWND other = Make(300, 300, 50, 50);
    ShowWindow(owned, SW_SHOW);
    ShowWindow(other, SW_SHOW);
    // The two flags make the zero position and size ignored, so only the z-order changes.
    SetWindowPos(backdrop, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(other);
    Pump();
    // The topmost backdrop covers the other window; its owned one stays on it.
    paintColour = RGB(1, 2, 3);
    InvalidateRect(other, nullptr, FALSE);
    Pump();
    EXPECT_NE(At(320, 320), RGB(1, 2, 3));
    paintColour = RGB(4, 5, 6);
    InvalidateRect(owned, nullptr, FALSE);
    Pump();
    EXPECT_EQ(At(120, 120), RGB(4, 5, 6));

    // The screen grows: the maximised window follows.
    host::TheFramebuffer().Resize(800, 600);
    // Only the kind is set and no size is passed, so the framebuffer must be resized before the
    // event is routed.
    host::InputEvent resize;
    resize.kind = host::InputEvent::Kind::Resize;
    host::RouteInput(resize);
    GetWindowRect(backdrop, &rect);
    EXPECT_EQ(rect.right, 804);
    EXPECT_EQ(rect.bottom, 604);

    // It shrinks: a window that no longer fits comes back into view, one
    // that still fits stays where it is.
    MoveWindow(other, 700, 560, 50, 50, TRUE);
    host::TheFramebuffer().Resize(640, 480);
    host::RouteInput(resize);
    GetWindowRect(other, &rect);
    // At 700 the window would end at 750, past 640, so it moves to 640 - 50 = 590; likewise 480 -
    // 50 = 430 from the top.
    EXPECT_EQ(rect.left, 590);
    EXPECT_EQ(rect.top, 430);
    GetWindowRect(owned, &rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 100);
    GetWindowRect(backdrop, &rect);
    EXPECT_EQ(rect.right, 644);
}

// The added 1000 tells this callback apart from PaintingProc, which stores the bare id.
void CALLBACK TimerProc(HWND, UINT, UINT id, DWORD) { counts.lastTimer = id + 1000; }

// An hour's timer comes at once: the unpaced clock jumps over the wait (the
// test would not end otherwise) and still counts the time as gone by.
TEST_F(WindowManager, AnUnpacedClockFiresTimersWithoutWaitingForThem) {
    host::UseClock(host::ClockKind::Unpaced);
    HWND window = Make(0, 0, 10, 10);
    constexpr UINT kHour = 3600 * 1000;
    ASSERT_EQ(SetTimer(window, 7, kHour, nullptr), 7u);
    MSG message;
    for (DWORD step = 1; step <= 3; ++step) {
        ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
        // A lower bound, as the clock may run a little past each hour; the second message needs at
        // least 7,200,000 ms.
        EXPECT_GE(GetTickCount(), step * kHour);
    }
    KillTimer(window, 7);
}

TEST_F(WindowManager, TimersFireOnTheVirtualClockUntilKilled) {
    HWND window = Make(0, 0, 10, 10);
    ASSERT_EQ(SetTimer(window, 7, 250, nullptr), 7u);
    MSG message;
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    // Exact, because the virtual clock starts at 0 and moves straight to the due time: 250, then
    // 500.
    EXPECT_EQ(GetTickCount(), 250u);
    DispatchMessage(&message);
    EXPECT_EQ(counts.lastTimer, 7u);
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(GetTickCount(), 500u);
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));

    // Without a window the id passed in is ignored and a new one is returned, which KillTimer
    // needs later.
    UINT id = SetTimer(0, 0, 100, TimerProc);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    // The message carries TimerProc, so dispatching calls it directly, though there is no window.
    DispatchMessage(&message);
    EXPECT_EQ(counts.lastTimer, id + 1000);
    // With this timer left running, the last GetMessage would return another WM_TIMER.
    KillTimer(0, id);
    // Nothing can come any more: the loop ends rather than hang.
    EXPECT_FALSE(GetMessage(&message, 0, 0, 0));
}

}  // namespace
