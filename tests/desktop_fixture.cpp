/*
 * Puts the program's main window and progress dialog on a framebuffer of a chosen size. Colours
 * and progress counts travel through the shared appState, which is filled before each window is
 * made; the message queue is then drained so that painting is done when the helper returns.
 */
#include "tests/desktop_fixture.h"

#include "app/mainwindow.h"
#include "host/screen/framebuffer.h"
#include "app/appstate.h"
#include "resources/resource_ids.h"
#include "ui/progress.h"

namespace testing_support {

void DesktopTest::ShowBackdrop(int width, int height) {
    host::TheFramebuffer().Resize(width, height);
    // As start-up leaves it without the 3-D control library.
    appState.buttonFaceColor = RGB(255, 255, 255);
    ASSERT_TRUE(RegisterMainWindowClass(instance));
    ASSERT_EQ(CreateMainWindow(instance), 1);
    Settle();
}

HWND DesktopTest::OpenProgressDialog(short total, short done) {
    appState.progressTotal = total;
    appState.progressDone = done;
    HWND dialog = CreateDialog(instance, MAKEINTRESOURCE(IDD_PROGRESS), appState.mainWindow, ProgressDlgProc);
    Settle();
    return dialog;
}

void DesktopTest::StartThreeDimensionalControls() {
    typedef BOOL (*Ctl3dProc)(HINSTANCE);
    HINSTANCE library = LoadLibrary("CTL3D.DLL");
    // A 16-bit LoadLibrary reports failure as a value below HINSTANCE_ERROR, not just as zero.
    ASSERT_GE(library, HINSTANCE_ERROR);
    Ctl3dProc registerProc = (Ctl3dProc)GetProcAddress(library, "Ctl3dRegister");
    Ctl3dProc autoSubclass = (Ctl3dProc)GetProcAddress(library, "Ctl3dAutoSubclass");
    ASSERT_TRUE(registerProc != nullptr && autoSubclass != nullptr);
    ASSERT_TRUE(registerProc(instance));
    autoSubclass(instance);
    appState.ctl3dActive = TRUE;
    // ShowBackdrop sets this colour to white, so calling it after this method would undo the
    // change.
    appState.buttonFaceColor = GetSysColor(COLOR_BTNFACE);
}

void DesktopTest::Settle() {
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

}  // namespace testing_support
