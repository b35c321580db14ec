// Every text of the program's dialogs is shown whole on a 640×480 screen
// (an 80×30 terminal): in the terminal's cells and in the characters the
// pictures draw, each line of each text where the control stands.
#include <gtest/gtest.h>

#include <set>

#include "host/screen/framebuffer.h"
#include "host/screen/person.h"
#include "host/screen/terminal.h"
#include "host/user/window_table.h"
#include "tests/program_fixture.h"

namespace {

std::string WithoutMnemonics(const std::string& text) {
    std::string label;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '&' && i + 1 < text.size()) i++;
        label += text[i];
    }
    return label;
}

bool IsClass(const host::WindowRecord& record, WNDPROC procedure) {
    return record.windowClass != nullptr && record.windowClass->info.lpfnWndProc == procedure;
}

// Looks at each dialog as it waits and at the progress dialog at each step,
// and answers so that every dialog of a custom uninstall comes up.
class Looker : public host::Person {
public:
    std::vector<std::string> faults;
    std::set<std::string> captions;
    std::set<std::string> progressLabels;

    int AnswerMessageBox(const host::MessageBoxQuestion& question) override {
        Look(host::WaitingDialog());
        return (question.style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }
    bool ChooseFile(const host::FileQuestion&, std::string*) override { return false; }
    host::DialogAnswer AnswerDialog(const host::DialogQuestion& question) override {
        Look(host::WaitingDialog());
        host::DialogAnswer answer;
        if (question.caption == "Select Type of Uninstall") {
            answer.button = 1001;  // Custom
            return answer;
        }
        for (const auto& control : question.controls) {
            for (size_t i = 0; i < control.lines.size(); i++) answer.lines.push_back(static_cast<int>(i));
        }
        answer.selectLines = true;
        answer.button = IDOK;
        return answer;
    }
    host::StepAction DuringStep(int, const std::string&) override {
        for (HWND handle : host::TopLevelWindows()) {
            host::WindowRecord* record = host::FindWindowRecord(handle);
            if (record != nullptr && record->visible && record->dialog && !record->dialog->modal) {
                Look(handle);
                for (HWND child : record->children) {
                    host::WindowRecord* text = host::FindWindowRecord(child);
                    if (text != nullptr && text->id == 1002 && !text->text.empty())
                        progressLabels.insert(text->text.substr(0, text->text.find('\r')));
                }
            }
        }
        return host::StepAction::None;
    }

private:
    // Each line must show within half a cell of the rectangle, where text on
    // whole cells may stand.
    void Expect(const std::string& what, const host::PixelRect& rect, const std::vector<std::string>& lines) {
        const host::Framebuffer& screen = host::TheFramebuffer();
        host::PixelRect near{rect.left - host::kCellWidth / 2, rect.top - host::kCellHeight / 2,
                             rect.right + host::kCellWidth / 2, rect.bottom + host::kCellHeight / 2};
        std::string picture = screen.TextIn(near);
        std::string terminal;
        for (int row = std::max(near.top, 0) / host::kCellHeight;
             row <= (near.bottom - 1) / host::kCellHeight && row < screen.rows(); row++)
            terminal += host::TerminalRowText(screen, row, std::max(near.left, 0) / host::kCellWidth,
                                              std::min((near.right - 1) / host::kCellWidth, screen.columns() - 1)) +
                        "\n";
        for (const std::string& line : lines) {
            if (terminal.find(line) == std::string::npos)
                faults.push_back(what + ": \"" + line + "\" not in the terminal's cells:\n" + terminal);
            if (picture.find(line) == std::string::npos)
                faults.push_back(what + ": \"" + line + "\" not in the picture's text:\n" + picture);
        }
    }

    void Look(HWND dialog) {
        host::WindowRecord* record = host::FindWindowRecord(dialog);
        if (record == nullptr) {
            faults.push_back("no dialog to look at");
            return;
        }
        captions.insert(record->text);
        host::PixelRect window = host::WindowScreenRect(*record);
        host::PixelRect client = host::ClientScreenRect(*record);
        Expect(record->text + " (caption)", {window.left, window.top, window.right, client.top}, {record->text});
        for (HWND child : record->children) {
            host::WindowRecord* control = host::FindWindowRecord(child);
            if (control == nullptr || !control->visible || control->text.empty()) continue;
            host::PixelRect r = host::ClientScreenRect(*control);
            std::string what = record->text + " / " + control->text;
            if (IsClass(*control, host::StaticWindowProc)) {
                if ((control->style & 0x0F) > SS_CENTER + 1) continue;  // pictures
                Expect(what, r, host::WrapText(WithoutMnemonics(control->text), (r.right - r.left) / host::kCellWidth));
            } else if (IsClass(*control, host::ButtonWindowProc)) {
                Expect(what, r, {WithoutMnemonics(control->text)});
            }
        }
    }
};

class ScreenLayout : public testing_support::ProgramTest {
protected:
    void SetUp() override {
        testing_support::CopyExample(image);
        Boot(host::Profile::Win95);
    }
};

TEST_F(ScreenLayout, EveryTextOfEveryDialogShowsWholeAt80By30) {
    ASSERT_EQ(host::TheFramebuffer().width(), 640);
    ASSERT_EQ(host::TheFramebuffer().height(), 480);
    auto looker = std::make_unique<Looker>();
    Looker* seen = looker.get();
    host::SetPerson(std::move(looker));
    EXPECT_EQ(RunWinMain("C:\\STARNOTE\\INSTALL.LOG"), 0) << Trace();
    for (const std::string& fault : seen->faults) ADD_FAILURE() << fault;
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
