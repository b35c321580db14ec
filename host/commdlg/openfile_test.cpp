// The file-open dialog on a full screen, driven by keys and clicks.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "host/machine/machine.h"
#include "host/screen/person.h"
#include "host/screen/trace.h"
#include "host/session/session.h"
#include "host/user/clock.h"
#include "tests/support/scratch_image.h"
#include "win16.h"

namespace {

using host::InputEvent;

// The person's input, one batch per wait, each made when it is due (clicks
// need the dialog's controls where they are); Escape once they run out.
class FakeScreen : public host::InteractiveScreen {
public:
    std::deque<std::function<std::vector<InputEvent>()>> batches;
    void Present() override {}
    std::vector<InputEvent> WaitForInput(int) override {
        if (batches.empty()) return {Key(VK_ESCAPE)};
        auto next = batches.front();
        batches.pop_front();
        return next();
    }
    static InputEvent Key(int vk, char character = 0) {
        InputEvent event;
        event.virtualKey = vk;
        event.character = character;
        return event;
    }
};

class ScreenPerson : public host::Person {
public:
    explicit ScreenPerson(FakeScreen* screen) : screen_(screen) {}
    int AnswerMessageBox(const host::MessageBoxQuestion&) override { return IDCANCEL; }
    bool ChooseFile(const host::FileQuestion&, std::string*) override {
        ADD_FAILURE() << "a person at a screen gets the dialog";
        return false;
    }
    host::InteractiveScreen* screen() override { return screen_; }

private:
    FakeScreen* screen_;
};

std::function<std::vector<InputEvent>()> Keys(std::vector<InputEvent> keys) {
    return [keys] { return keys; };
}
std::function<std::vector<InputEvent>()> Typed(const std::string& text) {
    std::vector<InputEvent> keys;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        keys.push_back(FakeScreen::Key(std::isalnum(u) ? std::toupper(u) : c == ' ' ? VK_SPACE : 0, c));
    }
    keys.push_back(FakeScreen::Key(VK_RETURN, '\r'));
    return Keys(keys);
}
// A click on line `line` of the dialog's control `id` (the dialog has the
// focus somewhere inside it).
std::function<std::vector<InputEvent>()> Click(int id, int line = -1) {
    return [id, line] {
        HWND dialog = GetParent(GetFocus());
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        InputEvent down;
        down.kind = InputEvent::Kind::MouseDown;
        down.x = r.left + 12;
        down.y = line < 0 ? (r.top + r.bottom) / 2 : r.top + 1 + 16 * line + 8;
        InputEvent up = down;
        up.kind = InputEvent::Kind::MouseUp;
        return std::vector<InputEvent>{down, up};
    };
}

class OpenFileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        host::ResetPlatform();
        host::UseClock(host::ClockKind::Virtual);
        image.MakeDir("drive_c/STARNOTE");
        image.MakeDir("drive_c/STARNOTE/Help Files");
        image.Write("drive_c/STARNOTE/INSTALL.LOG", "log");
        image.Write("drive_c/STARNOTE/Starling Notes.log", "log");
        image.Write("drive_c/STARNOTE/STARNOTE.EXE", "exe");
        machine = &image.Install();
        host::SetPerson(std::make_unique<ScreenPerson>(&screen));
    }
    void TearDown() override { host::ResetPlatform(); }

    // Asks as the program does; "" when cancelled.
    std::string Ask() {
        char file[260] = "INSTALL.LOG";
        OPENFILENAME request{};
        request.lStructSize = sizeof(request);
        request.lpstrFilter = "Installation Logs\0*.LOG\0";
        request.nFilterIndex = 1;
        request.lpstrFile = file;
        request.nMaxFile = sizeof(file);
        request.Flags = OFN_FILEMUSTEXIST;
        return GetOpenFileName(&request) ? file : "";
    }
    std::vector<std::string> Trace(const std::string& part) {
        std::vector<std::string> lines;
        for (const std::string& line : host::TraceLines())
            if (line.find(part) != std::string::npos) lines.push_back(line);
        return lines;
    }

    testing_support::ScratchImage image;
    host::Machine* machine = nullptr;
    FakeScreen screen;
};

constexpr int kFiles = 0x460, kFolders = 0x461;

TEST_F(OpenFileDialog, ChosenByKeysOrByTheMouse) {
    struct Case {
        const char* name;
        std::vector<std::function<std::vector<InputEvent>()>> input;
        std::string chosen;
    };
    auto key = [](int vk) { return FakeScreen::Key(vk); };
    // The program is given the short (8.3) path.
    const std::string longChosen = "C:\\STARNOTE\\" + host::ShortNameOf("Starling Notes.log");
    for (const Case& c : std::vector<Case>{
             // The field starts with INSTALL.LOG selected: typing replaces it.
             {"a folder typed, then the preset name", {Typed("starnote"), Keys({key(VK_RETURN)})},
              "C:\\STARNOTE\\INSTALL.LOG"},
             {"a full path typed", {Typed("c:\\starnote\\starling notes.log")}, longChosen},
             // Tab twice to the folder list ([STARNOTE] before [windows]),
             // Home and Enter go in; Tab twice more to OK, and Enter.
             {"the folder list by keys",
              {Keys({key(VK_TAB), key(VK_TAB), key(VK_HOME), key(VK_RETURN)}), Keys({key(VK_TAB), key(VK_TAB), key(VK_RETURN)})},
              "C:\\STARNOTE\\INSTALL.LOG"},
             // A double click goes into the folder; a click on a file puts its
             // name in the field ([..] and [Help Files] come first; the files
             // are INSTALL.LOG and Starling Notes.log); then OK.
             {"the mouse alone", {Click(kFolders, 0), Click(kFolders, 0), Click(kFiles, 1), Click(IDOK)},
              longChosen},
             // Delete takes the selected preset, then the character after the caret.
             {"edited with Delete",
              {Keys({key(VK_DELETE), FakeScreen::Key(0, 'x'), key(VK_HOME), key(VK_DELETE)}),
               Typed("c:\\starnote\\install.log")},
              "C:\\STARNOTE\\INSTALL.LOG"},
             {"Escape cancels", {}, ""},
             {"Cancel by the mouse", {Click(IDCANCEL)}, ""},
         }) {
        SCOPED_TRACE(c.name);
        machine->SetCurrentDrive('C');
        machine->ChangeDirectory("C:\\", host::NameMatch::Win32);
        screen.batches.assign(c.input.begin(), c.input.end());
        EXPECT_EQ(Ask(), c.chosen);
        EXPECT_TRUE(screen.batches.empty());
        if (!c.chosen.empty()) {
            EXPECT_EQ(machine->CurrentDirectory('C'), "C:\\STARNOTE");
        }
    }
}

TEST_F(OpenFileDialog, AFileThatDoesNotExistIsSaidAndTheDialogStays) {
    auto key = [](int vk) { return FakeScreen::Key(vk); };
    // The box says so; Enter closes it; the field then has the focus again.
    screen.batches = {Typed("nope.log"), Keys({key(VK_RETURN)}), Typed("starnote\\install.log")};
    EXPECT_EQ(Ask(), "C:\\STARNOTE\\INSTALL.LOG");
    auto boxes = Trace("message box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("nope.log"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("File not found."), std::string::npos) << boxes[0];
}

}  // namespace
