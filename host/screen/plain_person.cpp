#include "host/screen/answer_text.h"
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

private:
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
