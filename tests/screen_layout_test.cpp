// Every text of the program's dialogs is shown whole on a 640×480 screen
// (an 80×30 terminal), and every row of them on an 80×24 one: in the terminal's cells and in the characters the
// pictures draw, each line of each text where the control stands. In the
// pictures each text is drawn in its place: within its control or caption
// bar, a button's label centred in the button and inside its focus mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "host/screen/framebuffer.h"
#include "host/screen/person.h"
#include "host/screen/picture.h"
#include "host/screen/snapshot.h"
#include "host/screen/terminal.h"
#include "host/screen/viewport.h"
#include "host/user/window_table.h"
#include "tests/program_fixture.h"
#include "ui/progress.h"

namespace {

// Drops each ampersand that marks a mnemonic and keeps the character after it: "&OK" becomes "OK"
// and "A && B" becomes "A & B". An ampersand at the very end has nothing to mark and stays.
std::string WithoutMnemonics(const std::string& text) {
    std::string label;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '&' && i + 1 < text.size()) i++;
        label += text[i];
    }
    return label;
}

// Tells the kind of a control by its window procedure. A record without a class matches none.
bool IsClass(const host::WindowRecord& record, WNDPROC procedure) {
    return record.windowClass != nullptr && record.windowClass->info.lpfnWndProc == procedure;
}

// Looks at each dialog as it waits and at the progress dialog at each step,
// and answers so that every dialog of a custom uninstall comes up.
class Looker : public host::Person {
public:
    // Faults are gathered during the run and reported after it, so one bad text does not hide the
    // others.
    std::vector<std::string> faults;
    // The caption of each dialog that Look was given, message boxes included. The test uses it to
    // prove that the expected dialogs came up at all.
    std::set<std::string> captions;
    std::set<std::string> progressLabels;

    // The box is still waiting on the screen while it asks, so it is looked at before it is
    // answered. Yes or OK lets the uninstall go on to its next dialog.
    int AnswerMessageBox(const host::MessageBoxQuestion& question) override {
        Look(host::WaitingDialog());
        return (question.style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }
    // Picks no file; the test names its log on the command line.
    bool ChooseFile(const host::FileQuestion&, std::string*) override { return false; }
    host::DialogAnswer AnswerDialog(const host::DialogQuestion& question) override {
        Look(host::WaitingDialog());
        host::DialogAnswer answer;
        // This dialog is answered with its button alone, before the code below selects any lines.
        if (question.caption == "Select Type of Uninstall") {
            answer.button = 1001;  // Custom
            return answer;
        }
        // Chooses every line of every control. The index starts from 0 again in each control, so
        // controls with three and two lines give 0, 1, 2, 0, 1.
        for (const auto& control : question.controls) {
            for (size_t i = 0; i < control.lines.size(); i++) answer.lines.push_back(static_cast<int>(i));
        }
        answer.selectLines = true;
        answer.button = IDOK;
        return answer;
    }
    // Modal dialogs are looked at when they ask their question. The progress dialog asks nothing,
    // so it is found here, as the visible dialog that is not modal. Returning None leaves the run
    // undisturbed.
    host::StepAction DuringStep(int, const std::string&) override {
        for (HWND handle : host::TopLevelWindows()) {
            host::WindowRecord* record = host::FindWindowRecord(handle);
            if (record != nullptr && record->visible && record->dialog && !record->dialog->modal) {
                // The progress dialog draws its percentage in the bar itself.
                POINT topLeft{progressBarRect.left, progressBarRect.top};
                // The bar's rectangle is relative to the dialog's client area, while Look wants
                // screen pixels, so both corners are converted.
                POINT bottomRight{progressBarRect.right, progressBarRect.bottom};
                ClientToScreen(handle, &topLeft);
                ClientToScreen(handle, &bottomRight);
                Look(handle, {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
                for (HWND child : record->children) {
                    host::WindowRecord* text = host::FindWindowRecord(child);
                    // Only the first line is kept, so "Removing File:" is entered once however
                    // many paths follow it. Without a carriage return, find gives npos and the
                    // whole text is kept.
                    if (text != nullptr && text->id == 1002 && !text->text.empty())
                        progressLabels.insert(text->text.substr(0, text->text.find('\r')));
                }
            }
        }
        return host::StepAction::None;
    }

private:
    // The bounds of the pixels of a rectangle for which `pick` holds (empty
    // when there are none).
    template <typename Pick>
    static host::PixelRect BoundsWhere(const host::PixelRect& rect, Pick pick) {
        // Starts inside out, so that the first picked pixel sets all four sides. Right and bottom
        // are exclusive: picked columns 12 and 15 give left 12 and right 16.
        host::PixelRect bounds{rect.right, rect.bottom, rect.left, rect.top};
        for (int y = rect.top; y < rect.bottom; y++) {
            for (int x = rect.left; x < rect.right; x++) {
                if (!pick(x, y)) continue;
                bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                          std::max(bounds.bottom, y + 1)};
            }
        }
        return bounds;
    }

    static std::string Describe(const host::PixelRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + ".." + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    // The picture draws the characters' ink over the screen's pixels: every
    // pixel it changes lies in the caption bar or in a control, and a push
    // button's label is centred in it (within two pixels) and lies inside
    // its focus mark.
    void ExpectInkInPlace(host::WindowRecord& record, const host::PixelRect& ownText) {
        const host::Framebuffer& screen = host::TheFramebuffer();
        std::vector<host::Colour> picture;
        std::string error;
        // A picture that cannot be drawn is itself a fault, and nothing further can be measured
        // without it.
        if (!host::DrawPicture(screen, host::DefaultFontPath(), &picture, &error)) {
            faults.push_back("no picture: " + error);
            return;
        }
        // A pixel is ink where the picture differs from the framebuffer. The range checks come
        // first because they guard the index into the picture; a point off the screen is no ink.
        auto ink = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < screen.width() && y < screen.height() &&
                   picture[static_cast<size_t>(y) * screen.width() + x] != screen.Pixel(x, y);
        };
        host::PixelRect client = host::ClientScreenRect(record);
        // The places where ink may lie: the caption strip just above the client area, the dialog's
        // own text, and then each visible control added below.
        std::vector<host::PixelRect> places{
            {client.left, client.top - host::CaptionHeight(record), client.right, client.top}, ownText};
        for (HWND child : record.children) {
            host::WindowRecord* control = host::FindWindowRecord(child);
            if (control == nullptr || !control->visible) continue;
            host::PixelRect r = host::ClientScreenRect(*control);
            places.push_back(r);
            // The low four bits of the style hold the button's type. Plain and default push
            // buttons are 0 and 1; check boxes, radio buttons and group boxes lie higher and only
            // count as places for ink.
            bool pushButton = IsClass(*control, host::ButtonWindowProc) && (control->style & 0x0F) <= BS_DEFPUSHBUTTON;
            if (control->text.empty() || !pushButton) continue;
            std::string what = record.text + " / " + control->text;
            host::PixelRect label = BoundsWhere(r, ink);
            if (label.Empty()) {
                faults.push_back(what + ": no label in the picture");
                continue;
            }
            // Twice the distance of the two middles, in pixels.
            int dx = (label.left + label.right) - (r.left + r.right);
            int dy = (label.top + label.bottom) - (r.top + r.bottom);
            if (std::abs(dx) > 4 || std::abs(dy) > 4)
                faults.push_back(what + ": label " + Describe(label) + " not centred in the button " + Describe(r));
            // The focus mark is looked for only on the button that has the focus.
            if (GetFocus() != child) continue;
            // The focus mark's dots, inside the button's frame.
            host::PixelRect inside{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
            // The mark is read from the framebuffer and not from the picture, so the label's own
            // ink is not taken for part of it.
            host::PixelRect mark =
                BoundsWhere(inside, [&](int x, int y) { return screen.Pixel(x, y) == RGB(0, 0, 0); });
            // The mark must lie at least one pixel beyond the label on all four sides. If no black
            // pixel was found, the bounds are still inside out and this reports a fault too.
            if (!(mark.left < label.left && mark.top < label.top && label.right < mark.right &&
                  label.bottom < mark.bottom))
                faults.push_back(what + ": label " + Describe(label) + " not inside the focus mark " + Describe(mark));
        }
        // Goes over the whole window, frame included, and stops at the first stray pixel, so a
        // misplaced text gives one fault and not one for each of its pixels.
        host::PixelRect window = host::WindowScreenRect(record);
        for (int y = window.top; y < window.bottom; y++) {
            for (int x = window.left; x < window.right; x++) {
                if (!ink(x, y)) continue;
                bool placed = std::any_of(places.begin(), places.end(), [&](const host::PixelRect& r) {
                    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                });
                if (!placed) {
                    faults.push_back(record.text + ": the picture draws at " + std::to_string(x) + "," +
                                     std::to_string(y) + ", outside every text's place");
                    return;
                }
            }
        }
    }

    // Each line must show within half a cell of the rectangle, where text on
    // whole cells may stand.
    void Expect(const std::string& what, const host::PixelRect& rect, const std::vector<std::string>& lines) {
        const host::Framebuffer& screen = host::TheFramebuffer();
        // With cells of 8 by 16 pixels, a control at 100,50 is searched from 96,42, which is from
        // column 12 and row 2.
        host::PixelRect near{rect.left - host::kCellWidth / 2, rect.top - host::kCellHeight / 2,
                             rect.right + host::kCellWidth / 2, rect.bottom + host::kCellHeight / 2};
        std::string picture = screen.TextIn(near);
        std::string terminal;
        // The bottom and right edges are exclusive, hence the minus one before dividing. Rows and
        // columns are held to the screen, as the widened rectangle may reach past its edges. The
        // newline after each row keeps a line from matching across two rows.
        for (int row = std::max(near.top, 0) / host::kCellHeight;
             row <= (near.bottom - 1) / host::kCellHeight && row < screen.rows(); row++)
            terminal += host::TerminalRowText(screen, row, std::max(near.left, 0) / host::kCellWidth,
                                              std::min((near.right - 1) / host::kCellWidth, screen.columns() - 1)) +
                        "\n";
        // Each line must be found unbroken in both texts. Their order is not checked, and an empty
        // line is always found.
        for (const std::string& line : lines) {
            if (terminal.find(line) == std::string::npos)
                faults.push_back(what + ": \"" + line + "\" not in the terminal's cells:\n" + terminal);
            if (picture.find(line) == std::string::npos)
                faults.push_back(what + ": \"" + line + "\" not in the picture's text:\n" + picture);
        }
    }

    // `ownText`: where the dialog draws text of its own, on the screen.
    // An 80×24 terminal shows the whole dialog: every row that holds a
    // character of it, from its caption's to its buttons'.
    void ExpectWholeAt80By24(const std::string& caption, const host::PixelRect& window) {
        const host::Framebuffer& screen = host::TheFramebuffer();
        // The view starts on a whole row: with rows of 16 pixels, a window whose top is at 50 is
        // viewed from 48.
        const int viewTop = std::max(window.top, 0) / host::kCellHeight * host::kCellHeight;
        const std::vector<int> shown = host::TerminalShownRows(screen, window.left, window.top, window.right,
                                                               window.bottom, viewTop, host::kMinimumRows);
        const int lastRow = std::min((window.bottom - 1) / host::kCellHeight, screen.rows() - 1);
        for (int row = std::max(window.top, 0) / host::kCellHeight; row <= lastRow; row++) {
            // A row without characters may be left out of the view; only rows that hold some are
            // required.
            bool characters = false;
            // The first column is rounded up and the last one down, so a cell only partly inside
            // the window is not counted. With cells 8 wide, a window from 100 to 300 is checked in
            // columns 13 to 36.
            for (int column = (window.left + host::kCellWidth - 1) / host::kCellWidth;
                 column < window.right / host::kCellWidth; column++)
                characters = characters || screen.GlyphAt(column, row) != nullptr;
            if (characters && std::find(shown.begin(), shown.end(), row) == shown.end())
                faults.push_back(caption + ": screen row " + std::to_string(row) + " is not shown at 80x24");
        }
    }

    // Runs every check on one dialog as the screen stands at this moment. `ownText` serves only
    // the check of the ink; the lines of text are compared for the caption, the static texts and
    // the buttons.
    void Look(HWND dialog, const host::PixelRect& ownText = {}) {
        host::WindowRecord* record = host::FindWindowRecord(dialog);
        if (record == nullptr) {
            faults.push_back("no dialog to look at");
            return;
        }
        captions.insert(record->text);
        host::PixelRect window = host::WindowScreenRect(*record);
        host::PixelRect client = host::ClientScreenRect(*record);
        // The caption is searched for between the window's top edge and the top of its client
        // area.
        Expect(record->text + " (caption)", {window.left, window.top, window.right, client.top}, {record->text});
        ExpectWholeAt80By24(record->text, window);
        ExpectInkInPlace(*record, ownText);
        for (HWND child : record->children) {
            host::WindowRecord* control = host::FindWindowRecord(child);
            // Hidden controls and those without text have nothing to show.
            if (control == nullptr || !control->visible || control->text.empty()) continue;
            host::PixelRect r = host::ClientScreenRect(*control);
            std::string what = record->text + " / " + control->text;
            if (IsClass(*control, host::StaticWindowProc)) {
                // Types 0 to 2 are left-aligned, centred and right-aligned text; higher ones are
                // passed over.
                if ((control->style & 0x0F) > SS_CENTER + 1) continue;  // pictures
                // The text is broken as the control's width in whole cells demands, since each
                // broken line stands on a row of its own: at 8 pixels a cell, a control 100 pixels
                // wide takes 12 characters a line.
                Expect(what, r, host::WrapText(WithoutMnemonics(control->text), (r.right - r.left) / host::kCellWidth));
            } else if (IsClass(*control, host::ButtonWindowProc)) {
                // A button's label must stand on a single line.
                Expect(what, r, {WithoutMnemonics(control->text)});
            }
        }
    }
};

class ScreenLayout : public testing_support::ProgramTest {
protected:
    // The example replaces all that the image holds, so it is copied before the machine is booted.
    void SetUp() override {
        testing_support::CopyExample(image);
        Boot(host::HostMode::Win95);
    }
};

TEST_F(ScreenLayout, EveryTextOfEveryDialogShowsWholeAt80By30) {
    // The checks are meant for 80 by 30 cells, so another screen size ends the test at once.
    ASSERT_EQ(host::TheFramebuffer().width(), 640);
    ASSERT_EQ(host::TheFramebuffer().height(), 480);
    auto looker = std::make_unique<Looker>();
    // SetPerson takes the Looker over; this pointer is kept to read its findings after the run.
    Looker* seen = looker.get();
    host::SetPerson(std::move(looker));
    EXPECT_EQ(RunWinMain("C:\\STARNOTE\\INSTALL.LOG"), 0) << Trace();
    for (const std::string& fault : seen->faults) ADD_FAILURE() << fault;
    // A dialog that never came up leaves no fault behind, so the captions and progress labels seen
    // are checked as well.
    for (const char* caption :
         {"Select Type of Uninstall", "Select Private Files to Remove", "Select System Files to Remove",
          "Select Directories to Remove", "Select INI Files to Remove", "Select INI Items to Edit",
          "Select Registration Database Keys to Remove", "Select Registration Database Keys to Edit",
          "Select icons to Remove", "Remove Shared File?", "Uninstalling"})
        EXPECT_TRUE(seen->captions.count(caption)) << caption << " was not shown";
    for (const char* label : {"Removing File:", "Removing System File:", "Removing Directory:",
                              "Removing Registration Database Key:", "Editing Registration Database Key:"})
        EXPECT_TRUE(seen->progressLabels.count(label)) << label << " was not shown";
}

}  // namespace
