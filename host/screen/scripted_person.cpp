// Scripted answers: one answer per question, in the order asked.
//
//   # a comment; blank lines are ignored
//   message-box: ok | yes | no | cancel
//   open-file: C:\APP\INSTALL.LOG | cancel
//
// An answer that does not fit the question asked, or a question with no
// answer left, is a fault: it is reported, the question is declined, and so
// is every later one.
#include "host/screen/answer_text.h"
#include "host/screen/person.h"
#include "win16.h"

namespace host {

namespace {

struct Answer {
    std::string kind;
    std::string value;
    int line = 0;
};



const char* const kKinds[] = {"message-box", "open-file"};

bool ParseAnswers(const std::string& script, const std::string& source, std::vector<Answer>* answers,
                  std::string* error) {
    size_t start = 0;
    int number = 0;
    while (start <= script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        std::string line = TrimBlanks(script.substr(start, end - start));
        number++;
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        size_t colon = line.find(':');
        std::string kind = colon == std::string::npos ? "" : LowerAscii(TrimBlanks(line.substr(0, colon)));
        bool known = false;
        for (const char* candidate : kKinds) known = known || kind == candidate;
        if (!known) {
            *error = source + " line " + std::to_string(number) + ": \"" + line +
                     "\" is not an answer (expected message-box: or open-file:)";
            return false;
        }
        answers->push_back({kind, TrimBlanks(line.substr(colon + 1)), number});
    }
    return true;
}

class ScriptedPerson : public Person {
public:
    ScriptedPerson(std::vector<Answer> answers, std::string source, std::FILE* out)
        : answers_(std::move(answers)), source_(std::move(source)), out_(out) {}

    int AnswerMessageBox(const MessageBoxQuestion& question) override {
        unsigned buttons = question.style & MB_TYPEMASK;
        int declined = buttons == MB_OK ? IDOK : buttons == MB_YESNO ? IDNO : IDCANCEL;
        std::string what = "the message box \"" + question.caption + "\"";
        const Answer* answer = Next("message-box", what);
        if (answer == nullptr) return declined;
        std::string value = LowerAscii(answer->value);
        if (buttons == MB_OK && value == "ok") return IDOK;
        if (buttons == MB_YESNO && value == "yes") return IDYES;
        if (buttons == MB_YESNO && value == "no") return IDNO;
        if (buttons == MB_OKCANCEL && value == "ok") return IDOK;
        if (buttons == MB_OKCANCEL && value == "cancel") return IDCANCEL;
        Fault(*answer, what + " has no button \"" + answer->value + "\"");
        return declined;
    }

    bool ChooseFile(const FileQuestion& question, std::string* path) override {
        std::string what = "the " + question.title + " dialog";
        const Answer* answer = Next("open-file", what);
        if (answer == nullptr) return false;
        if (LowerAscii(answer->value) == "cancel") return false;
        std::string detail;
        if (question.enter(answer->value, &detail) == FileQuestion::Result::Chosen) {
            *path = detail;
            return true;
        }
        Fault(*answer, what + " cannot open \"" + answer->value + "\"" +
                           (detail.empty() ? "" : ": " + detail));
        return false;
    }

private:
    const Answer* Next(const std::string& kind, const std::string& what) {
        if (stopped_) return nullptr;
        if (next_ >= answers_.size()) {
            stopped_ = true;
            NoteAnswerFault();
            std::fprintf(out_, "quarn-uninstall: %s: no answer left for %s\n", source_.c_str(),
                         what.c_str());
            return nullptr;
        }
        const Answer& answer = answers_[next_++];
        if (answer.kind != kind) {
            Fault(answer, "\"" + answer.kind + ": " + answer.value + "\" does not answer " + what);
            return nullptr;
        }
        return &answer;
    }

    void Fault(const Answer& answer, const std::string& message) {
        stopped_ = true;
        NoteAnswerFault();
        std::fprintf(out_, "quarn-uninstall: %s line %d: %s\n", source_.c_str(), answer.line,
                     message.c_str());
    }

    std::vector<Answer> answers_;
    std::string source_;
    std::FILE* out_;
    size_t next_ = 0;
    bool stopped_ = false;
};

}  // namespace

std::unique_ptr<Person> MakeScriptedPerson(const std::string& script, const std::string& source,
                                           std::FILE* out, std::string* error) {
    std::vector<Answer> answers;
    if (!ParseAnswers(script, source, &answers, error)) return nullptr;
    return std::make_unique<ScriptedPerson>(std::move(answers), source, out);
}

}  // namespace host
