// Dialogs from templates, their keyboard and mouse, list boxes and message
// boxes, answered by a script or by keys and clicks at a screen.
#include <gtest/gtest.h>

#include <deque>

#include "host/kernel/modules.h"
#include "host/screen/framebuffer.h"
#include "host/screen/person.h"
#include "host/screen/terminal.h"
#include "host/screen/viewport.h"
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
    // The dialog's client area is at 10,10 dialog units of 2.5×2 pixels
    // from the owner's; More is at 50,60 in it and 40×14 units large: its
    // middle is 25 + 175, 20 + 134 on the screen.
    int x = 200, y = 154;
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

TEST_F(Dialogs, ClosingTheScreenIsTheMainWindowsCloseBox) {
    // A main window with a close box, below the dialog it owns.
    DestroyWindow(seen.owner);
    seen.owner = CreateWindow("Owner", "Main", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 640, 480, 0,
                              0, instance, nullptr);
    FakeScreen* screen = AtScreen();
    host::InputEvent close;
    close.kind = host::InputEvent::Kind::Close;
    // While the dialog waits the main window takes no click: the dialog
    // stays, until Escape.
    screen->batches.push_back({close});
    screen->batches.push_back({FakeScreen::Key(VK_ESCAPE)});
    seen.commands.clear();
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(seen.commands, (std::vector<int>{IDCANCEL}));
    EXPECT_TRUE(IsWindow(seen.owner));
    EXPECT_FALSE(screen->ranOut);

    // Without a dialog the main window closes (its procedure destroys it).
    screen->batches.push_back({close});
    MSG message;
    for (int i = 0; i < 100 && IsWindow(seen.owner) && GetMessage(&message, 0, 0, 0); i++) DispatchMessage(&message);
    EXPECT_FALSE(IsWindow(seen.owner));
    EXPECT_FALSE(screen->ranOut);
}

// What the list box showed when Escape reached the dialog procedure.
struct ExtentSeen {
    bool ran = false;
    LRESULT extent = 0, count = 0;
    std::string shown;
};
ExtentSeen extentSeen;

BOOL CALLBACK ExtentProbeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && wParam == IDCANCEL) {
        HWND box = GetDlgItem(dialog, kList);
        extentSeen.ran = true;
        extentSeen.extent = SendMessage(box, LB_GETHORIZONTALEXTENT, 0, 0);
        extentSeen.count = SendMessage(box, LB_GETCOUNT, 0, 0);
        RECT r;
        GetWindowRect(box, &r);
        extentSeen.shown = host::TheFramebuffer().TextIn(host::PixelRect{r.left, r.top, r.right, r.bottom});
    }
    return TestDlgProc(dialog, message, wParam, lParam);
}

TEST_F(Dialogs, ListBoxScrollsAsFarAsItsExtent) {
    FakeScreen* screen = AtScreen();
    // Scroll right by a page, then Escape.
    screen->batches.push_back({FakeScreen::Key(VK_RIGHT), FakeScreen::Key(VK_RIGHT)});
    screen->batches.push_back({FakeScreen::Key(VK_ESCAPE)});
    extentSeen = ExtentSeen();
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(200), seen.owner, ExtentProbeProc), IDCANCEL);
    ASSERT_TRUE(extentSeen.ran) << "Escape reaches the procedure as IDCANCEL";
    EXPECT_FALSE(screen->ranOut);
    EXPECT_EQ(extentSeen.extent, 400);
    EXPECT_EQ(extentSeen.count, 4);
    // Two steps of one character: the lines start two characters in.
    EXPECT_NE(extentSeen.shown.find("rst"), std::string::npos) << extentSeen.shown;
    EXPECT_EQ(extentSeen.shown.find("first"), std::string::npos) << extentSeen.shown;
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

// The list box as a person drives it: a list of twenty lines, four rows
// high, wider than the box, with Select All and Select None buttons.
constexpr int kSelectAll = 11, kSelectNone = 12;
const DIALOG_ITEM kListItems[] = {
    // 100×41 units: 248×80 pixels inside the border, four rows above the
    // horizontal scroll bar, 232 pixels left of the vertical one.
    {"LISTBOX", nullptr, kList,
     WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_MULTIPLESEL | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 4, 14,
     100, 41},
    {"BUTTON", "Select All", kSelectAll, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 110, 14, 40, 14},
    {"BUTTON", "Select None", kSelectNone, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 110, 30, 40, 14},
    {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 46, 40, 14},
};
const DIALOG_TEMPLATE kListTemplate = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME, 10, 10, 160, 64, "List", 0, nullptr, 4, kListItems};
const RESOURCE_ENTRY kListResources[] = {{RT_DIALOG, 201, &kListTemplate, sizeof(kListTemplate)},
                                         {nullptr, 0, nullptr, 0}};

struct ListSeen {
    int caret = -1, top = -1, doubleClicks = 0;
    std::vector<int> selected;
    std::string shown;  // the characters the list shows at the end
};
ListSeen listSeen;

BOOL CALLBACK ListDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND box = GetDlgItem(dialog, kList);
    switch (message) {
    case WM_INITDIALOG:
        for (int i = 0; i < 20; i++) {
            std::string line = "line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + " of the list";
            SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
        SendMessage(box, LB_SETHORIZONTALEXTENT, 600, 0);
        return TRUE;
    case WM_COMMAND:
        if (wParam == kList && HIWORD(lParam) == LBN_DBLCLK) listSeen.doubleClicks++;
        if (wParam == kSelectAll || wParam == kSelectNone) SendMessage(box, LB_SETSEL, wParam == kSelectAll, -1);
        if (wParam == IDOK || wParam == IDCANCEL) {
            listSeen.caret = static_cast<int>(SendMessage(box, LB_GETCARETINDEX, 0, 0));
            listSeen.top = static_cast<int>(SendMessage(box, LB_GETTOPINDEX, 0, 0));
            for (int i = 0; i < 20; i++) {
                if (SendMessage(box, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) listSeen.selected.push_back(i);
            }
            RECT r;
            GetWindowRect(box, &r);
            listSeen.shown = host::TheFramebuffer().TextIn(host::PixelRect{r.left, r.top, r.right, r.bottom});
            EndDialog(dialog, static_cast<int>(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

std::vector<int> Range(int first, int last) {
    std::vector<int> lines;
    for (int i = first; i <= last; i++) lines.push_back(i);
    return lines;
}

TEST_F(Dialogs, ListBoxByKeysAndMouse) {
    HINSTANCE listInstance = host::RegisterProgramModule("LISTTEST", kListResources);
    using host::InputEvent;
    using Kind = InputEvent::Kind;
    auto key = [](int vk, bool shift = false) { return FakeScreen::Key(vk, shift); };
    auto keys = [&](int vk, int times) { return std::vector<InputEvent>(static_cast<size_t>(times), key(vk)); };
    // The list's client area starts at the dialog's (25,20) + the list's
    // (10,28) + its border: (36,49) on the screen. Its rows stand on the
    // screen's rows of cells, one pixel higher: row r from 16r - 1.
    auto click = [](int x, int y) {
        return std::vector<InputEvent>{FakeScreen::Mouse(Kind::MouseDown, 36 + x, 49 + y),
                                       FakeScreen::Mouse(Kind::MouseUp, 36 + x, 49 + y)};
    };
    auto row = [&](int r) { return click(40, 16 * r + 8); };
    auto wheel = [](Kind kind) { return std::vector<InputEvent>{FakeScreen::Mouse(kind, 36 + 40, 49 + 20)}; };
    struct Case {
        const char* name;
        std::vector<std::vector<InputEvent>> input;
        int result, caret, top;
        std::vector<int> selected;
        const char* shows;  // a part of what the list shows at the end
        int doubleClicks = 0;
    };
    for (const Case& c : std::vector<Case>{
             {"Down and Space", {keys(VK_DOWN, 3), {key(VK_SPACE)}, {key(VK_RETURN)}}, IDOK, 3, 0, {3}, "line 03"},
             {"Space twice toggles back", {{key(VK_SPACE), key(VK_SPACE)}}, IDCANCEL, 0, 0, {}, "line 00"},
             {"Up stops at the first line", {keys(VK_UP, 2)}, IDCANCEL, 0, 0, {}, "line 00"},
             {"Down past the last row scrolls", {keys(VK_DOWN, 6)}, IDCANCEL, 6, 3, {}, "line 06"},
             {"End and Space", {{key(VK_END), key(VK_SPACE)}}, IDCANCEL, 19, 16, {19}, "line 19"},
             {"End then Home", {{key(VK_END), key(VK_HOME)}}, IDCANCEL, 0, 0, {}, "line 00"},
             {"Page Down moves a page", {keys(VK_NEXT, 2)}, IDCANCEL, 8, 5, {}, "line 08"},
             {"Page Up back", {keys(VK_NEXT, 2), keys(VK_PRIOR, 1)}, IDCANCEL, 4, 4, {}, "line 07"},
             {"Page Down stops at the end", {keys(VK_NEXT, 9)}, IDCANCEL, 19, 16, {}, "line 16"},
             // Three characters to the right, and the focus line stays where
             // it is while the lines scroll sideways.
             {"Right scrolls sideways", {keys(VK_RIGHT, 3), keys(VK_DOWN, 5)}, IDCANCEL, 5, 2, {}, "e 05 of"},
             {"Left scrolls back", {keys(VK_RIGHT, 3), keys(VK_LEFT, 3)}, IDCANCEL, 0, 0, {}, "line 00"},
             {"Tab to Select All, Space", {{key(VK_TAB), key(VK_SPACE)}}, IDCANCEL, 0, 0, Range(0, 19), "line 00"},
             {"Select All, then Select None with Enter",
              {{key(VK_TAB), key(VK_SPACE)}, {key(VK_TAB), key(VK_RETURN)}}, IDCANCEL, 0, 0, {}, "line 00"},
             {"a click toggles a line", {row(2), row(3), row(2)}, IDCANCEL, 2, 0, {3}, "line 02"},
             {"a quick second click is a double click", {row(1), row(1)}, IDCANCEL, 1, 0, {}, "line 01", 1},
             {"the wheel scrolls three lines", {wheel(Kind::WheelDown)}, IDCANCEL, 0, 3, {}, "line 03"},
             {"and back", {wheel(Kind::WheelDown), wheel(Kind::WheelUp)}, IDCANCEL, 0, 0, {}, "line 00"},
             {"a click after the wheel", {wheel(Kind::WheelDown), row(0)}, IDCANCEL, 3, 3, {3}, "line 03"},
             // The vertical bar is at x 232..248, its down arrow at y 48..64;
             // the horizontal bar at y 64..80, its right arrow at x 216..232.
             {"the down arrow of the bar", {click(240, 56), click(240, 56)}, IDCANCEL, 0, 2, {}, "line 02"},
             {"the track below the thumb pages", {click(240, 44)}, IDCANCEL, 0, 4, {}, "line 04"},
             {"the right arrow scrolls sideways", {click(224, 72), click(224, 72)}, IDCANCEL, 0, 0, {}, "ne 00"},
         }) {
        SCOPED_TRACE(c.name);
        listSeen = ListSeen();
        FakeScreen* screen = AtScreen();
        for (const auto& batch : c.input) screen->batches.push_back(batch);
        EXPECT_EQ(DialogBox(listInstance, MAKEINTRESOURCE(201), seen.owner, ListDlgProc), c.result);
        EXPECT_EQ(screen->ranOut, c.result == IDCANCEL) << "Escape ends the cases that do not press OK";
        EXPECT_EQ(listSeen.caret, c.caret);
        EXPECT_EQ(listSeen.top, c.top);
        EXPECT_EQ(listSeen.selected, c.selected);
        EXPECT_NE(listSeen.shown.find(c.shows), std::string::npos) << listSeen.shown;
        EXPECT_EQ(listSeen.doubleClicks, c.doubleClicks);
    }
    // Lines scrolled away sideways show from the offset on.
    EXPECT_EQ(listSeen.shown.find("line 00"), std::string::npos);
}

}  // namespace

namespace {

// The terminal, whose cells cannot show the dotted focus mark, shows the
// focused control's characters in reverse: a button's label, the list's
// caret line; the pictures keep the dotted mark.
class FocusLooker : public FakeScreen {
public:
    std::vector<std::string> reversed;  // at each wait: every reversed character on the screen, row by row
    std::vector<host::InputEvent> WaitForInput(int milliseconds) override {
        const host::Framebuffer& screen = host::TheFramebuffer();
        std::string text;
        for (int row = 0; row < screen.rows(); row++) {
            for (int column = 0; column < screen.columns(); column++)
                if (host::TerminalShowsReversed(screen, column, row))
                    text += host::TerminalRowText(screen, row, column, column);
        }
        reversed.push_back(text);
        return FakeScreen::WaitForInput(milliseconds);
    }
};

TEST_F(Dialogs, TheTerminalShowsTheFocusInReverse) {
    auto screen = std::make_unique<FocusLooker>();
    FocusLooker* looker = screen.get();
    host::SetPerson(std::make_unique<ScreenPerson>(looker));
    looker->batches.push_back({FakeScreen::Key(VK_DOWN)});
    looker->batches.push_back({FakeScreen::Key(VK_TAB)});
    looker->batches.push_back({FakeScreen::Key(VK_TAB)});
    looker->batches.push_back({FakeScreen::Key(VK_ESCAPE)});
    EXPECT_EQ(Run(), IDCANCEL);
    ASSERT_GE(looker->reversed.size(), 4u);
    EXPECT_EQ(looker->reversed[0], "first");   // the list has the focus first: its caret line
    EXPECT_EQ(looker->reversed[1], "second");  // the caret moved down
    EXPECT_EQ(looker->reversed[2], "OK");
    EXPECT_EQ(looker->reversed[3], "More");
    screens.push_back(std::move(screen));
}

}  // namespace

namespace {

const DIALOG_ITEM kTallItems[] = {
    {"STATIC", "Read this first.", -1, WS_CHILD | WS_VISIBLE | SS_LEFT, 4, 4, 120, 8},
    {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 200, 40, 14},
};
const DIALOG_TEMPLATE kTallTemplate = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 10, 10, 150, 210, "Tall Dialog", 8,
    "MS Sans Serif", 2, kTallItems};

// A terminal of 24 rows shows the foot of the tall dialog, where its focused
// button is; its top row shows the dialog's caption instead of its own.
class CaptionLooker : public FakeScreen {
public:
    std::string pinnedText;
    int viewTop = -1;
    void Follow(bool shown, int windowLeft, int windowTop, int windowRight, int windowBottom, int focusLeft,
                int focusTop, int focusRight, int focusBottom) override {
        if (!shown) return;
        (void)focusLeft;
        (void)focusRight;
        const host::Framebuffer& screen = host::TheFramebuffer();
        viewTop = host::ViewStart(24 * host::kCellHeight, screen.height(), host::kCellHeight, 0, windowTop,
                                  windowBottom, focusTop, focusBottom);
        left = windowLeft;
        top = windowTop;
        right = windowRight;
    }
    // Once the dialog is painted and waits.
    std::vector<host::InputEvent> WaitForInput(int milliseconds) override {
        const host::Framebuffer& screen = host::TheFramebuffer();
        const int row = host::TerminalPinnedRow(screen, left, top, right, viewTop);
        pinnedText = row < 0 ? "" : host::TerminalRowText(screen, row, 0, screen.columns() - 1);
        return FakeScreen::WaitForInput(milliseconds);
    }

private:
    int left = 0, top = 0, right = 0;
};

TEST_F(Dialogs, ATerminalTooLowForTheDialogKeepsItsCaptionOnTheTopRow) {
    const RESOURCE_ENTRY resources[] = {{RT_DIALOG, 201, &kTallTemplate, sizeof(kTallTemplate)},
                                        {nullptr, 0, nullptr, 0}};
    HINSTANCE tall = host::RegisterProgramModule("TALLTEST", resources);
    auto screen = std::make_unique<CaptionLooker>();
    CaptionLooker* looker = screen.get();
    host::SetPerson(std::make_unique<ScreenPerson>(looker));
    looker->batches.push_back({FakeScreen::Key(VK_RETURN)});
    DialogBox(tall, MAKEINTRESOURCE(201), seen.owner, TestDlgProc);
    EXPECT_GT(looker->viewTop, 0) << "the view shows the dialog's foot";
    EXPECT_NE(looker->pinnedText.find("Tall Dialog"), std::string::npos) << looker->pinnedText;
    // With the caption in view nothing is pinned.
    EXPECT_EQ(host::TerminalPinnedRow(host::TheFramebuffer(), 0, 0, 640, 0), -1);
    screens.push_back(std::move(screen));
}

}  // namespace
