#include <gtest/gtest.h>

#include "app/winmain.h"
#include "host/kernel/modules.h"
#include "host/screen/framebuffer.h"
#include "host/session/session.h"
#include "host/user/clock.h"
#include "app/appstate.h"
#include "resources/resources.h"
#include "tests/desktop_fixture.h"

namespace {

using testing_support::DesktopTest;

class Backdrop : public DesktopTest {};

// The client area of the maximised backdrop starts below its caption.
int ClientTop() {
    RECT window;
    GetWindowRect(appState.mainWindow, &window);
    POINT origin{0, 0};
    ClientToScreen(appState.mainWindow, &origin);
    return origin.y;
}

TEST_F(Backdrop, GradientBandsFollowTheDisplayHeight) {
    struct Case {
        int height, bandHeight, bands, blackBands;
    };
    for (Case c : {Case{350, 5, 70, 6}, Case{480, 6, 80, 16}, Case{600, 8, 75, 11}, Case{768, 11, 70, 6},
                   Case{1024, 14, 74, 10}}) {
        SCOPED_TRACE(c.height);
        Boot();
        ShowBackdrop(800, c.height);
        EXPECT_EQ(appState.screenWidth, 800);
        EXPECT_EQ(appState.screenHeight, c.height);
        const host::Framebuffer& screen = host::TheFramebuffer();
        int top = ClientTop();
        ASSERT_GT(top, 0);
        // Every row of the client area shows its band's blue; bands are laid
        // from the client's top, and the ones past the screen are cut off.
        int shown = 0, blackShown = 0;
        for (int y = top; y < c.height; y++) {
            int band = (y - top) / c.bandHeight;
            int blue = std::max(255 - 4 * band, 0);
            ASSERT_EQ(screen.Pixel(0, y), RGB(0, 0, blue)) << "row " << y;
            ASSERT_EQ(screen.Pixel(799, y), RGB(0, 0, blue)) << "row " << y;
            if ((y - top) % c.bandHeight == 0) {
                shown++;
                blackShown += blue == 0;
            }
        }
        // The bands past the screen's bottom are cut off; those that show,
        // with the black ones among them, make up the table's counts.
        int cutOff = c.bands - shown;
        EXPECT_EQ(blackShown + cutOff, c.blackBands);
    }
}

TEST_F(Backdrop, TinyDisplayStillEndsItsPaint) {
    ShowBackdrop(320, 60);
    int top = ClientTop();
    for (int y = top; y < 60; y++) EXPECT_EQ(host::TheFramebuffer().Pixel(10, y), RGB(0, 0, 255 - 4 * (y - top)));
}

TEST_F(Backdrop, TimerEraseAndDestroy) {
    ShowBackdrop();
    const host::Framebuffer& screen = host::TheFramebuffer();
    int top = ClientTop();
    uint64_t before = screen.generation();
    HDC dc = GetDC(appState.mainWindow);
    EXPECT_EQ(SendMessage(appState.mainWindow, WM_ERASEBKGND, dc, 0), 1);
    ReleaseDC(appState.mainWindow, dc);
    EXPECT_EQ(screen.generation(), before) << "erasing painted something";
    EXPECT_EQ(screen.Pixel(5, top), RGB(0, 0, 255));

    for (WPARAM id : {WPARAM(8298), WPARAM(1), WPARAM(0xFFFF)}) {
        appState.timerPending = 1;
        SendMessage(appState.mainWindow, WM_TIMER, id, 0);
        EXPECT_EQ(appState.timerPending, 0) << id;
    }

    DestroyWindow(appState.mainWindow);
    MSG message;
    ASSERT_FALSE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 0u);
}

}  // namespace

namespace {

class ThreeDimensionalControls : public testing_support::ProgramTest {};

TEST_F(ThreeDimensionalControls, RegisteredAtStartAndReleasedAtTheEnd) {
    struct Case {
        const char* file;  // in the System directory, or null
        bool active;
    };
    // Runs one after another in one process, as a second copy of the
    // program would: nothing of an earlier run's library may stay.
    for (Case c : {Case{"CTL3D.DLL", true}, Case{nullptr, false}, Case{"CTL3DV2.DLL", true}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.file != nullptr ? c.file : "none");
        testing_support::ScratchImage fresh;
        fresh.Write("drive_c/APP/INSTALL.LOG", "*** Installation Started ***\r\nTitle: Demo\r\n");
        if (c.file != nullptr) fresh.Write(std::string("drive_c/windows/system/") + c.file, "");
        fresh.Install();
        host::ResetPlatform();
        host::UseClock(host::ClockKind::Virtual);
        appState = AppState();
        instance = host::LoadProgram("UNINST", ProgramResources);
        std::vector<char> line{'C', ':', '\\', 'A', 'P', 'P', '\\', 'I', 'N', 'S', 'T', 'A', 'L', 'L', '.', 'L', 'O', 'G', 0};
        EXPECT_EQ(WinMain(instance, 0, line.data(), SW_SHOWNORMAL), 0);
        EXPECT_EQ(appState.ctl3dActive != FALSE, c.active);
        EXPECT_EQ(appState.buttonFaceColor, c.active ? RGB(192, 192, 192) : RGB(255, 255, 255));
        EXPECT_EQ(host::LibraryLoadCount("CTL3D") + host::LibraryLoadCount("CTL3DV2"), 0) << "freed at the end";
    }
}

}  // namespace
