/*
 * A Person for runs without anyone to ask: each question is printed to the stream, and what needs
 * a decision is refused and counted through NoteDeclinedDecision.
 */
#include "host/screen/person.h"
#include "win16.h"

namespace host {

namespace {

class Nobody : public Person {
public:
    explicit Nobody(std::FILE* out) : out_(out) {}

    int AnswerMessageBox(const MessageBoxQuestion& question) override {
        std::fprintf(out_, "%s: %s\n", question.caption.c_str(), question.text.c_str());
        // A box with only OK decides nothing, so it is not counted as declined.
        if ((question.style & MB_TYPEMASK) == MB_OK) return IDOK;
        std::fprintf(out_, "quarn-uninstall: no one to answer \"%s\"; declined\n",
                     question.caption.c_str());
        NoteDeclinedDecision();
        // A yes/no box has no Cancel button, so its refusal is IDNO. Other boxes get IDCANCEL.
        return (question.style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
    }

    bool ChooseFile(const FileQuestion& question, std::string*) override {
        std::fprintf(out_, "quarn-uninstall: no one to choose a file in the %s dialog; cancelled\n",
                     question.title.c_str());
        NoteDeclinedDecision();
        return false;
    }

    DialogAnswer AnswerDialog(const DialogQuestion& question) override {
        std::fprintf(out_, "quarn-uninstall: no one to answer the dialog \"%s\"; cancelled\n",
                     question.caption.c_str());
        NoteDeclinedDecision();
        DialogAnswer answer;
        answer.declined = true;
        return answer;
    }

private:
    // Not closed here, so the stream must outlive this object.
    std::FILE* out_;
};

}  // namespace

std::unique_ptr<Person> MakeNobody(std::FILE* out) { return std::make_unique<Nobody>(out); }

}  // namespace host
