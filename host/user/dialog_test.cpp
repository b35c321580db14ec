// Dialogs from templates, their keyboard and mouse, list boxes and message
// boxes, answered by a script or by keys and clicks at a screen.
#include <gtest/gtest.h>

#include <deque>

#include "host/kernel/modules.h"
#include "host/screen/framebuffer.h"
#include "host/screen/person.h"
#include "host/screen/trace.h"
#include "host/session/session.h"
#include "host/user/clock.h"
#include "win16.h"

namespace {

constexpr int kList = 100;
constexpr int kMore = 10;

const DIALOG_ITEM kItems[] = {
    {"STATIC", "Pick some lines:", -1, WS_CHILD | WS_VISIBLE | SS_LEFT, 4, 4, 120, 8},
    {"LISTBOX", nullptr, kList,
     WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_MULTIPLESEL | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 4, 14,
     100, 40},
    {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 60, 40, 14},
    {"BUTTON", "More", kMore, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 50, 60, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 96, 60, 40, 14},
};
const DIALOG_TEMPLATE kTemplate = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 10, 10, 150, 80, "Test Dialog", 8,
    "MS Sans Serif", 5, kItems};
const RESOURCE_ENTRY kResources[] = {{RT_DIALOG, 200, &kTemplate, sizeof(kTemplate)}, {nullptr, 0, nullptr, 0}};

struct Seen {
    HWND owner = 0;
    bool ownerEnabledDuring = true;
    HWND focusAtStart = 0;
    std::vector<int> commands;
    std::vector<int> selectedAtEnd;
    BOOL initResult = TRUE;
};
Seen seen;

BOOL CALLBACK TestDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        for (const char* line : {"first", "second", "third", "a line much longer than the list box is wide"})
            SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        SendDlgItemMessage(dialog, kList, LB_SETHORIZONTALEXTENT, 400, 0);
        seen.ownerEnabledDuring = IsWindowEnabled(seen.owner) != FALSE;
        return seen.initResult;
    case WM_COMMAND:
        if (wParam == kList) return FALSE;
        seen.commands.push_back(static_cast<int>(wParam));
        if (wParam == IDOK || wParam == IDCANCEL) {
            seen.selectedAtEnd.clear();
            for (int i = 0; i < 4; i++) {
                if (SendDlgItemMessage(dialog, kList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                    seen.selectedAtEnd.push_back(i);
            }
            EndDialog(dialog, static_cast<int>(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// A screen whose person presses the given keys and clicks, one batch per
// wait; once they run out it presses Escape and says so.
class FakeScreen : public host::InteractiveScreen {
public:
    std::deque<std::vector<host::InputEvent>> batches;
    bool ranOut = false;
    void Present() override {}
    std::vector<host::InputEvent> WaitForInput(int) override {
        if (batches.empty()) {
            ranOut = true;
            return {Key(VK_ESCAPE)};
        }
        auto batch = batches.front();
        batches.pop_front();
        return batch;
    }
    static host::InputEvent Key(int vk, bool shift = false) {
        host::InputEvent event;
        event.virtualKey = vk;
        event.character = vk == VK_SPACE ? ' ' : 0;
        event.shift = shift;
        return event;
    }
    static host::InputEvent Mouse(host::InputEvent::Kind kind, int x, int y) {
        host::InputEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        return event;
    }
};

class ScreenPerson : public host::Person {
public:
    explicit ScreenPerson(FakeScreen* screen) : screen_(screen) {}
    int AnswerMessageBox(const host::MessageBoxQuestion&) override { return IDCANCEL; }
    bool ChooseFile(const host::FileQuestion&, std::string*) override { return false; }
    host::InteractiveScreen* screen() override { return screen_; }

private:
    FakeScreen* screen_;
};

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        host::ResetPlatform();
        host::UseClock(host::ClockKind::Virtual);
        seen = Seen();
        instance = host::RegisterProgramModule("DLGTEST", kResources);
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "Owner";
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        RegisterClass(&windowClass);
        seen.owner = CreateWindow("Owner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, instance, nullptr);
    }
    void TearDown() override { host::ResetPlatform(); }

    void Script(const std::string& answers) {
        std::string error;
        auto person = host::MakeScriptedPerson(answers, "answers", stderr, &error);
        ASSERT_TRUE(person) << error;
        host::SetPerson(std::move(person));
    }
    FakeScreen* AtScreen() {
        auto screen = std::make_unique<FakeScreen>();
        FakeScreen* raw = screen.get();
        screens.push_back(std::move(screen));
        host::SetPerson(std::make_unique<ScreenPerson>(raw));
        return raw;
    }
    int Run() { return DialogBox(instance, MAKEINTRESOURCE(200), seen.owner, TestDlgProc); }
    static std::vector<std::string> TraceWith(const std::string& part) {
        std::vector<std::string> lines;
        for (const std::string& line : host::TraceLines())
            if (line.find(part) != std::string::npos) lines.push_back(line);
        return lines;
    }

    HINSTANCE instance = 0;
    std::vector<std::unique_ptr<FakeScreen>> screens;
};

TEST_F(Dialogs, ScriptPressesButtonsAndSelectsLines) {
    Script("select: 1 3\ndialog: ok\n");
    EXPECT_EQ(Run(), IDOK);
    EXPECT_FALSE(seen.ownerEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(seen.owner));
    EXPECT_EQ(seen.selectedAtEnd, (std::vector<int>{0, 2}));
    auto shown = TraceWith("dialog \"Test Dialog\"");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0],
              "dialog \"Test Dialog\": \"Pick some lines:\" list [\"first\", \"second\", \"third\", \"a line much "
              "longer than the list box is wide\"] <OK> [More] [Cancel]");
    EXPECT_EQ(shown[1], "dialog \"Test Dialog\" -> [OK] (1)");

    Script("dialog: #10\n");
    // The More button does not end the dialog; the script then runs out and
    // the dialog is cancelled.
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(seen.commands, (std::vector<int>{IDOK, kMore, IDCANCEL}));
    EXPECT_EQ(host::AnswerFaults(), 1);

    Script("select: 9\ndialog: OK\n");
    EXPECT_EQ(Run(), IDCANCEL) << "a line the list does not have is a fault";
}

TEST_F(Dialogs, NobodyCancelsAndBadScriptsAreRefused) {
    host::SetPerson(host::MakeNobody(stderr));
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(host::DeclinedDecisions(), 1);
    std::string error;
    for (const char* bad : {"select: 1\n", "select: 1\nmessage-box: ok\n", "step: x cancel\n", "step: 2 jump\n"}) {
        EXPECT_EQ(host::MakeScriptedPerson(bad, "answers", stderr, &error), nullptr) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(Dialogs, KeyboardMovesBetweenTabStopsAndPressesButtons) {
    using host::InputEvent;
    struct Case {
        const char* name;
        std::vector<std::vector<InputEvent>> keys;
        int result;
        std::vector<int> selected;
    };
    auto key = [](int vk, bool shift = false) { return FakeScreen::Key(vk, shift); };
    for (const Case& c : std::vector<Case>{
             {"Enter presses the default button", {{key(VK_RETURN)}}, IDOK, {}},
             {"Escape is IDCANCEL", {{key(VK_ESCAPE)}}, IDCANCEL, {}},
             // The list has the focus first; Space toggles its caret line.
             {"Space and arrows in the list", {{key(VK_SPACE), key(VK_DOWN), key(VK_DOWN), key(VK_SPACE)}, {key(VK_RETURN)}},
              IDOK, {0, 2}},
             // Tab twice reaches More, which Enter then presses as the focused
             // button; Shift+Tab goes back to OK, and Space presses it.
             {"Tab, Enter on a focused button", {{key(VK_TAB), key(VK_TAB), key(VK_RETURN)}, {key(VK_TAB, true), key(VK_SPACE)}},
              IDOK, {}},
             {"Shift+Tab wraps to Cancel", {{key(VK_TAB, true), key(VK_SPACE)}}, IDCANCEL, {}},
         }) {
        SCOPED_TRACE(c.name);
        seen.commands.clear();
        FakeScreen* screen = AtScreen();
        for (const auto& batch : c.keys) screen->batches.push_back(batch);
        EXPECT_EQ(Run(), c.result);
        EXPECT_EQ(seen.selectedAtEnd, c.selected);
        EXPECT_FALSE(screen->ranOut);
    }
}

TEST_F(Dialogs, FocusRuleAndMouseClicks) {
    seen.initResult = FALSE;  // the procedure keeps the focus where it is
    Script("dialog: Cancel\n");
    HWND focusBefore = GetFocus();
    Run();
    EXPECT_EQ(GetFocus(), focusBefore);

    seen.initResult = TRUE;
    FakeScreen* screen = AtScreen();
    // The dialog's client area is at 10,10 dialog units of 2×2 pixels from
    // the owner's; More is at 50,60 in it and 40×14 units large.
    int x = 2 * (10 + 50) + 40, y = 2 * (10 + 60) + 14;
    using Kind = host::InputEvent::Kind;
    // A click on the disabled owner does nothing but bring the dialog up.
    screen->batches.push_back({FakeScreen::Mouse(Kind::MouseDown, 600, 400), FakeScreen::Mouse(Kind::MouseUp, 600, 400)});
    screen->batches.push_back({FakeScreen::Mouse(Kind::MouseDown, x, y), FakeScreen::Mouse(Kind::MouseUp, x, y)});
    // Down on More, then away before letting go: no click.
    screen->batches.push_back({FakeScreen::Mouse(Kind::MouseDown, x, y), FakeScreen::Mouse(Kind::MouseMove, 5, 5),
                               FakeScreen::Mouse(Kind::MouseUp, 5, 5)});
    screen->batches.push_back({FakeScreen::Key(VK_ESCAPE)});
    seen.commands.clear();
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(seen.commands, (std::vector<int>{kMore, IDCANCEL}));
}

TEST_F(Dialogs, ListBoxScrollsAsFarAsItsExtent) {
    FakeScreen* screen = AtScreen();
    HWND list = 0;
    // Scroll right by a page, then read what the list shows.
    seen.commands.clear();
    screen->batches.push_back({FakeScreen::Key(VK_RIGHT), FakeScreen::Key(VK_RIGHT)});
    screen->batches.push_back({FakeScreen::Key(VK_ESCAPE)});
    struct Probe {
        static BOOL CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_COMMAND && wParam == IDCANCEL) {
                HWND box = GetDlgItem(dialog, kList);
                EXPECT_EQ(SendMessage(box, LB_GETHORIZONTALEXTENT, 0, 0), 400);
                EXPECT_EQ(SendMessage(box, LB_GETCOUNT, 0, 0), 4);
                RECT r;
                GetWindowRect(box, &r);
                std::string shown = host::TheFramebuffer().TextIn(host::PixelRect{r.left, r.top, r.right, r.bottom});
                // Two steps of one character: the lines start two characters in.
                EXPECT_NE(shown.find("rst"), std::string::npos) << shown;
                EXPECT_EQ(shown.find("first"), std::string::npos) << shown;
            }
            return TestDlgProc(dialog, message, wParam, lParam);
        }
    };
    (void)list;
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(200), seen.owner, Probe::Proc), IDCANCEL);
}

TEST_F(Dialogs, MessageBoxIsARealDialogWithItsTraceLine) {
    Script("message-box: no\n");
    EXPECT_EQ(MessageBox(seen.owner, "Delete it?", "Question", MB_YESNO), IDNO);
    EXPECT_EQ(TraceWith("message box").at(0), "message box \"Question\": Delete it? [Yes] [No] -> No");
    EXPECT_TRUE(IsWindowEnabled(seen.owner));

    FakeScreen* screen = AtScreen();
    screen->batches.push_back({FakeScreen::Key(VK_TAB), FakeScreen::Key(VK_RETURN)});
    EXPECT_EQ(MessageBox(seen.owner, "Sure?", "Question", MB_OKCANCEL), IDCANCEL);
    screen->batches.push_back({FakeScreen::Key(VK_ESCAPE)});
    EXPECT_EQ(MessageBox(seen.owner, "Done.", "Note", MB_OK), IDOK) << "Escape closes a box with only OK";
    EXPECT_FALSE(screen->ranOut);
}

}  // namespace
