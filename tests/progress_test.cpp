/*
 * Checks the progress dialog down to its pixels: its place on the screen, the bar and its text,
 * the wait of each step, and the shortening of paths for its label. The window tests open a
 * backdrop first, then the dialog with a total and a done count, and read the result from the
 * framebuffer, the windows or the trace. The counters and the flags for cancelling and for the
 * timer live in the global appState. Boot() selects a virtual clock, which is why waits can be
 * compared to the millisecond. The path tests need no window and use no fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/mainwindow.h"
#include "host/gdi/device_context.h"
#include "host/screen/framebuffer.h"
#include "host/user/window_table.h"
#include "app/appstate.h"
#include "resources/resource_ids.h"
#include "tests/desktop_fixture.h"
#include "ui/progress.h"

namespace {

using testing_support::DesktopTest;

constexpr COLORREF kDarkBlue = RGB(0, 0, 127);

class Progress : public DesktopTest {};

// progressBarRect is in the dialog's client coordinates, so both corners are converted. Right and
// bottom are exclusive, as in the original rectangle.
host::PixelRect BarOnScreen(HWND dialog) {
    POINT topLeft{progressBarRect.left, progressBarRect.top};
    POINT bottomRight{progressBarRect.right, progressBarRect.bottom};
    ClientToScreen(dialog, &topLeft);
    ClientToScreen(dialog, &bottomRight);
    return host::PixelRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

TEST_F(Progress, DialogIsCentredOnTheStoredDisplaySize) {
    struct Case {
        int width, height, x, y;
    };
    // The dialog is 396×162 pixels with its frame and caption; the halves
    // are truncated toward zero, also when the screen is smaller.
    for (Case c : {Case{640, 480, 122, 159}, Case{800, 600, 202, 219}, Case{301, 101, -47, -30}}) {
        SCOPED_TRACE(c.width);
        Boot();
        ShowBackdrop(c.width, c.height);
        HWND dialog = OpenProgressDialog(10, 0);
        RECT rect;
        GetWindowRect(dialog, &rect);
        EXPECT_EQ(rect.left, c.x);
        EXPECT_EQ(rect.top, c.y);
        EXPECT_EQ(rect.right - rect.left, 396);
        EXPECT_EQ(rect.bottom - rect.top, 162);
        // Cancel has the focus from the start.
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
    }
}

TEST_F(Progress, BarShowsTheCountersInBothLooks) {
    struct Case {
        short total, done;
        const char* text;
    };
    // The plain look comes first, before the CTL3D.DLL file is put into the image for the other
    // one.
    for (bool threeD : {false, true}) {
        for (Case c : {Case{10, 0, "  0%"}, Case{10, 5, " 50%"}, Case{3, 1, " 33%"}, Case{10, 10, "100%"},
                       Case{0, 0, "  0%"}}) {
            SCOPED_TRACE(std::string(threeD ? "3-D " : "plain ") + c.text + " of " + std::to_string(c.total));
            if (threeD) image.Write("drive_c/windows/system/CTL3D.DLL", "");
            Boot();
            ShowBackdrop();
            COLORREF face = RGB(255, 255, 255);
            if (threeD) {
                StartThreeDimensionalControls();
                face = RGB(192, 192, 192);
            }
            HWND dialog = OpenProgressDialog(c.total, c.done);
            // The bar's own control is visible in the 3-D look alone, where it supplies the sunken
            // edge. The plain look has a black frame around the bar instead.
            EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, IDC_PROGRESS_BAR)), threeD ? TRUE : FALSE);
            EXPECT_EQ(progressBarRect.right - progressBarRect.left, 343);
            EXPECT_EQ(progressBarRect.bottom - progressBarRect.top, 26);

            const host::Framebuffer& screen = host::TheFramebuffer();
            host::PixelRect bar = BarOnScreen(dialog);
            // The width is truncated: 5 of 10 fills 171 of 343 pixels and 1 of 3 fills 114. A
            // total of 0 counts as nothing done, which avoids the division.
            int filled = c.total == 0 ? 0 : 343 * c.done / c.total;
            // The text is 16 pixels high in a bar of 26 and starts 5 rows down, so row 2 holds
            // nothing but the two fill colours.
            int y = bar.top + 2;  // above the text
            for (int x = bar.left; x < bar.right; x++) {
                if (x == bar.left + filled) continue;  // belongs to neither part
                ASSERT_EQ(screen.Pixel(x, y), x < bar.left + filled ? kDarkBlue : face) << "x " << x - bar.left;
            }
            EXPECT_EQ(screen.TextIn(bar), c.text);
            if (threeD) {
                // Only the control's sunken edge shows around the bar.
                EXPECT_EQ(screen.Pixel(bar.left - 1, y), RGB(128, 128, 128));
                EXPECT_EQ(screen.Pixel(bar.right, y), RGB(255, 255, 255));
            } else {
                // The range runs one pixel past the bar on both sides, so the corners of the frame
                // are checked too.
                for (int x = bar.left - 1; x <= bar.right; x++) {
                    ASSERT_EQ(screen.Pixel(x, bar.top - 1), RGB(0, 0, 0));
                    ASSERT_EQ(screen.Pixel(x, bar.bottom), RGB(0, 0, 0));
                }
                EXPECT_EQ(screen.Pixel(bar.left - 1, y), RGB(0, 0, 0));
                EXPECT_EQ(screen.Pixel(bar.right, y), RGB(0, 0, 0));
            }
            // The text is centred on the whole bar and stands on the cells
            // nearest to its place; each character shows in the colours of
            // the part that holds its cell's middle, and is drawn in its
            // place in the colours of the part drawn at each pixel.
            int textX = bar.left + (343 - 32) / 2, textY = bar.top + (26 - 16) / 2;
            int textLeft = host::NearestCellEdge(textX, 8);
            int textTop = host::NearestCellEdge(textY, 16);
            for (int i = 0; i < 4; i++) {
                int left = textLeft + 8 * i;
                const host::Glyph* glyph = screen.GlyphAt(left / 8, textTop / 16);
                ASSERT_NE(glyph, nullptr) << i;
                EXPECT_EQ(glyph->character, c.text[i]);
                EXPECT_EQ(glyph->x, left);
                // The glyph is stored at a cell edge, and its offset leads back to the exact place
                // on the bar.
                EXPECT_EQ(glyph->x + glyph->offsetX, textX + 8 * i);
                EXPECT_EQ(glyph->y + glyph->offsetY, textY);
                bool inFilled = left + 3 < bar.left + filled;
                EXPECT_EQ(glyph->foreground, inFilled ? face : kDarkBlue) << i;
                EXPECT_EQ(glyph->background, inFilled ? kDarkBlue : face) << i;
                // At 50% the filled part ends at pixel 171. The "5" covers 163 to 170 and is drawn
                // wholly in the face colour. The "0" begins at 171, which is skipped as the
                // boundary, and the rest of it is dark blue.
                for (int x = textX + 8 * i; x < textX + 8 * i + 8; x++) {
                    if (x == bar.left + filled) continue;
                    ASSERT_EQ(screen.ForegroundAt(*glyph, x, textY + 8), x < bar.left + filled ? face : kDarkBlue)
                        << i << " at " << x - left;
                }
            }
        }
    }
}

TEST_F(Progress, StepShowsItsTextAndLastsOneTimerPeriod) {
    ShowBackdrop();
    HWND dialog = OpenProgressDialog(4, 1);
    DWORD start = GetTickCount();
    ShowProgressStep(dialog, "Removing File:\nC:\\APP\\A.TXT");
    // One step lasts one timer period of 250 ms, and the timer is no longer pending when the call
    // returns.
    EXPECT_EQ(GetTickCount() - start, 250u);
    EXPECT_EQ(appState.timerPending, 0);
    char text[64];
    GetDlgItemText(dialog, IDC_PROGRESS_TEXT, text, sizeof(text));
    EXPECT_STREQ(text, "Removing File:\nC:\\APP\\A.TXT");

    // No text keeps the one shown, and the bar follows the counters.
    appState.progressDone = 2;
    ShowProgressStep(dialog, nullptr);
    GetDlgItemText(dialog, IDC_PROGRESS_TEXT, text, sizeof(text));
    EXPECT_STREQ(text, "Removing File:\nC:\\APP\\A.TXT");
    EXPECT_EQ(host::TheFramebuffer().TextIn(BarOnScreen(dialog)), " 50%");
    // What a person is told of the step, as one line of text.
    EXPECT_EQ(host::TopModelessShown(), "Removing File: C:\\APP\\A.TXT   50%");
    auto steps = TraceWith("progress step");
    ASSERT_EQ(steps.size(), 2u) << Trace();
    EXPECT_EQ(steps[0],
              "progress step 1 at 250 ms: dialog \"Uninstalling\": <Cancel> \"Removing File:\\nC:\\APP\\A.TXT\" "
              "painted \" 25%\"");
    EXPECT_NE(steps[1].find("at 500 ms"), std::string::npos) << steps[1];
    EXPECT_NE(steps[1].find("\" 50%\""), std::string::npos) << steps[1];
}

TEST_F(Progress, SilentStepWaitsToo) {
    appState.silent = 1;
    // A silent run has no progress dialog, hence the 0 passed below, but the main window is still
    // created and the step takes as long as a visible one.
    ASSERT_TRUE(RegisterMainWindowClass(instance));
    ASSERT_EQ(CreateMainWindow(instance), 1);
    DWORD start = GetTickCount();
    ShowProgressStep(0, "ignored");
    EXPECT_EQ(GetTickCount() - start, 250u);
}

TEST_F(Progress, CancelDuringAStepSetsTheFlagAfterTheWait) {
    // The answer applies to the second step, so the first one must leave the flag at 0. Cancelling
    // does not shorten the wait: the second step still takes its 250 ms.
    Answer("step: 2 cancel\n");
    ShowBackdrop();
    HWND dialog = OpenProgressDialog(3, 0);
    ShowProgressStep(dialog, "one");
    EXPECT_EQ(appState.abortRequested, 0);
    DWORD start = GetTickCount();
    ShowProgressStep(dialog, "two");
    EXPECT_EQ(appState.abortRequested, 1);
    EXPECT_EQ(GetTickCount() - start, 250u);
    EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays until the pass destroys it";
}

TEST_F(Progress, ClosingTheBackdropDuringAStepEndsThePass) {
    // Closing the main window takes the dialog with it and sets the same flag as Cancel, so
    // whoever runs the steps has one flag to check.
    Answer("step: 1 close\n");
    ShowBackdrop();
    HWND dialog = OpenProgressDialog(3, 0);
    ShowProgressStep(dialog, "one");
    EXPECT_EQ(appState.abortRequested, 1);
    EXPECT_FALSE(IsWindow(appState.mainWindow));
    EXPECT_FALSE(IsWindow(dialog));
    // Later steps cannot wait for a timer that can no longer fire.
    DWORD start = GetTickCount();
    // The handle is stale by now. The step has to return without waiting, or it would hang.
    ShowProgressStep(dialog, "two");
    EXPECT_EQ(GetTickCount(), start);
    MSG message;
    // GetMessage returns FALSE for WM_QUIT, so the quit message is still in the queue for the
    // program's own loop after the step.
    EXPECT_FALSE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(Progress, StepWithoutATimerEndsAtOnce) {
    ShowBackdrop();
    // The host's timers are few; take them all.
    for (UINT id = 1; SetTimer(appState.mainWindow, id, 10000, nullptr) != 0; id++) {
    }
    DWORD start = GetTickCount();
    ShowProgressStep(0, nullptr);
    EXPECT_EQ(GetTickCount(), start);
    EXPECT_EQ(appState.timerPending, 0);
}

// A path of up to 32 characters stays as it is. A longer one loses whole directories after the
// drive, from the left, until it fits: with DATA kept, the ledger path has 29 characters, and with
// ACCOUNTS kept as well it would have 38. Where even the file name behind "D:\...\" is too long,
// as with the 37-character name, the path is shown unshortened. So is one without a backslash.
TEST(AbbreviatePath, ShortensWhereTheRuleAllows) {
    struct Case {
        const char* path;
        const char* shown;
    };
    for (Case c : {
             Case{"C:\\ABCDEFGHIJ\\ABCDEFGHIJ\\ABCDEFG", "C:\\ABCDEFGHIJ\\ABCDEFGHIJ\\ABCDEFG"},  // exactly 32
             Case{"NOBACKSLASH-ABCDEFGHIJKLMNOPQRSTUVWXYZ", "NOBACKSLASH-ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
             Case{"D:\\PROGRAMS\\ACCOUNTS\\DATA\\LEDGER\\LEDGER.DAT", "D:\\...\\DATA\\LEDGER\\LEDGER.DAT"},
             Case{"D:\\A\\B\\D\\E\\F\\G\\H\\I\\J\\K\\L\\M\\N\\O\\P\\Q\\R.TXT", "D:\\...\\H\\I\\J\\K\\L\\M\\N\\O\\P\\Q\\R.TXT"},
             Case{"D:\\ABCDEFGH\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456.TXT",
                  "D:\\ABCDEFGH\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456.TXT"},
             Case{"C:\\A.TXT", "C:\\A.TXT"},
         }) {
        // AbbreviatePath appends to what the buffer already holds, so the label has to be there
        // before the call.
        char message[MESSAGE_SIZE] = "Removing File:\n";
        AbbreviatePath(message, c.path);
        EXPECT_EQ(std::string(message), std::string("Removing File:\n") + c.shown) << c.path;
    }
    // Guards the expected value itself: this result fills the limit exactly, so a directory more
    // would not have fitted.
    EXPECT_EQ(std::string("D:\\...\\H\\I\\J\\K\\L\\M\\N\\O\\P\\Q\\R.TXT").size(), 32u);
}

TEST(AbbreviatePath, LongPathsStayInTheirBuffers) {
    // An inventory path may hold 259 characters, one more than the work
    // buffer's 255 and a long label before it.
    std::string path = "C:\\" + std::string(250, 'D') + "\\X.TXT";
    char message[MESSAGE_SIZE];
    std::string label(300, 'L');
    lstrcpy(message, label.c_str());
    // The path has 3 + 250 + 6 = 259 characters, yet its shortened form comes out whole behind a
    // label of 300.
    AbbreviatePath(message, path.c_str());
    EXPECT_EQ(std::string(message), label + "C:\\...\\X.TXT");
    // Unshortened, such a path is cut to the work buffer's 255 characters.
    std::string flat(259, 'F');
    // Emptied first, because the next result is compared without any label.
    message[0] = '\0';
    AbbreviatePath(message, flat.c_str());
    EXPECT_EQ(std::string(message), flat.substr(0, 255));
    // Nine characters fit before the final NUL, but the path has twelve. The length shows that the
    // text was cut at the end of the buffer and is still terminated.
    std::string full(MESSAGE_SIZE - 10, 'M');
    lstrcpy(message, full.c_str());
    AbbreviatePath(message, "C:\\SHORT.TXT");
    EXPECT_EQ(lstrlen(message), MESSAGE_SIZE - 1);
}

}  // namespace
