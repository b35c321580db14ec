#include "host/screen/answer_text.h"
#include "host/screen/line_selection.h"
#include "host/screen/person.h"
#include "win16.h"

namespace host {

namespace {

class PlainPerson : public Person {
public:
    PlainPerson(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}

    int AnswerMessageBox(const MessageBoxQuestion& question) override {
        std::fprintf(out_, "\n%s\n%s\n", question.caption.c_str(), question.text.c_str());
        unsigned buttons = question.style & MB_TYPEMASK;
        if (buttons == MB_OK) {
            std::fprintf(out_, "[OK]\n");
            return IDOK;
        }
        for (;;) {
            if (buttons == MB_YESNO)
                std::fprintf(out_, "Yes or No? [y/n] ");
            else
                std::fprintf(out_, "OK or Cancel? [o/c] ");
            std::fflush(out_);
            std::string answer;
            if (!ReadLine(&answer)) {
                NoteDeclinedDecision();
                return buttons == MB_YESNO ? IDNO : IDCANCEL;
            }
            answer = LowerAscii(TrimBlanks(answer));
            if (buttons == MB_YESNO) {
                if (answer == "y" || answer == "yes") return IDYES;
                if (answer == "n" || answer == "no") return IDNO;
            } else {
                if (answer == "o" || answer == "ok") return IDOK;
                if (answer == "c" || answer == "cancel") return IDCANCEL;
            }
        }
    }

    bool ChooseFile(const FileQuestion& question, std::string* path) override {
        std::fprintf(out_, "\n%s: %s\n", question.title.c_str(), question.filterLabel.c_str());
        for (;;) {
            std::fprintf(out_, "Folder %s\n", question.folder().c_str());
            for (const std::string& entry : question.listing())
                std::fprintf(out_, "  %s\n", entry.c_str());
            std::fprintf(out_, "File name [%s] (a folder or drive to go there, \"cancel\" to stop): ",
                         question.initialName.c_str());
            std::fflush(out_);
            std::string typed;
            if (!ReadLine(&typed)) {
                NoteDeclinedDecision();
                return false;
            }
            typed = TrimBlanks(typed);
            if (LowerAscii(typed) == "cancel") return false;
            if (typed.empty()) typed = question.initialName;
            std::string detail;
            switch (question.enter(typed, &detail)) {
            case FileQuestion::Result::Chosen:
                *path = detail;
                return true;
            case FileQuestion::Result::Moved:
                break;
            case FileQuestion::Result::Refused:
                std::fprintf(out_, "%s\n", detail.c_str());
                break;
            }
        }
    }

    DialogAnswer AnswerDialog(const DialogQuestion& question) override {
        using Kind = DialogQuestion::Control::Kind;
        std::fprintf(out_, "\n%s\n", question.caption.c_str());
        std::vector<const DialogQuestion::Control*> buttons;
        const DialogQuestion::Control* list = nullptr;
        for (const DialogQuestion::Control& control : question.controls) {
            switch (control.kind) {
            case Kind::Text:
                std::fprintf(out_, "%s\n", control.text.c_str());
                break;
            case Kind::Group:
                if (!control.text.empty()) std::fprintf(out_, "-- %s --\n", control.text.c_str());
                break;
            case Kind::List:
                if (list == nullptr) list = &control;
                for (size_t i = 0; i < control.lines.size(); i++)
                    std::fprintf(out_, "  %zu. %s%s\n", i + 1, control.lines[i].c_str(),
                                 control.selected[i] ? "  (selected)" : "");
                break;
            case Kind::Button:
            case Kind::DefaultButton:
                buttons.push_back(&control);
                break;
            }
        }
        DialogAnswer answer;
        if (list != nullptr && !list->lines.empty()) {
            for (;;) {
                std::fprintf(out_, "Lines to select (numbers or ranges such as 1 3 5-7, \"all\" or \"none\"; Enter keeps them): ");
                std::fflush(out_);
                std::string typed;
                if (!ReadLine(&typed)) return Declined();
                typed = LowerAscii(TrimBlanks(typed));
                if (typed.empty()) break;
                if (ParseLineSelection(typed, list->lines.size(), &answer.lines)) {
                    answer.selectLines = true;
                    break;
                }
                std::fprintf(out_, "Not lines of the list.\n");
            }
        }
        for (;;) {
            for (size_t i = 0; i < buttons.size(); i++)
                std::fprintf(out_, "%s[%zu] %s", i == 0 ? "" : "  ", i + 1, Label(buttons[i]->text).c_str());
            std::fprintf(out_, "\nPress which button? ");
            std::fflush(out_);
            std::string typed;
            if (!ReadLine(&typed)) return Declined();
            typed = LowerAscii(TrimBlanks(typed));
            for (size_t i = 0; i < buttons.size(); i++) {
                if (typed == std::to_string(i + 1) || typed == LowerAscii(Label(buttons[i]->text))) {
                    answer.button = buttons[i]->id;
                    return answer;
                }
            }
        }
    }

    StepAction DuringStep(int, const std::string& line) override {
        std::fprintf(out_, "%s\n", line.c_str());
        std::fflush(out_);
        return StepAction::None;
    }

private:
    static DialogAnswer Declined() {
        NoteDeclinedDecision();
        DialogAnswer answer;
        answer.declined = true;
        return answer;
    }

    static std::string Label(const std::string& text) {
        std::string label;
        for (char c : text) {
            if (c != '&') label += c;
        }
        return label;
    }

    bool ReadLine(std::string* line) {
        line->clear();
        int c;
        while ((c = std::fgetc(in_)) != EOF && c != '\n') line->push_back(static_cast<char>(c));
        return c != EOF || !line->empty();
    }

    std::FILE* in_;
    std::FILE* out_;
};

}  // namespace

std::unique_ptr<Person> MakePlainPerson(std::FILE* in, std::FILE* out) {
    return std::make_unique<PlainPerson>(in, out);
}

}  // namespace host
