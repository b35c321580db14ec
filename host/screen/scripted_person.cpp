// Scripted answers: one answer per question, in the order asked.
//
//   # a comment; blank lines are ignored
//   message-box: ok | yes | no | cancel
//   open-file: C:\APP\INSTALL.LOG | cancel
//   dialog: Custom | #1001        the button to press in the next dialog,
//                                 by its text (case ignored) or its id
//   select: 1 3-5 | all | none    the lines to select (from 1) in the list of
//                                 the next dialog; a dialog: answer follows
//   step: 3 cancel | 3 close      during the 3rd timer tick of the program's
//                                 pacing, press Cancel in its progress
//                                 dialog, or close its main window; these
//                                 wait for their tick, apart from the order
//
// An answer that does not fit the question asked, or a question with no
// answer left, is a fault: it is reported, the question is declined, and so
// is every later one.
#include "host/screen/answer_text.h"
#include "host/screen/line_selection.h"
#include "host/screen/person.h"
#include "win16.h"

namespace host {

namespace {

// One entry per question. A select: line and the dialog: line after it share an entry; step: lines
// become StepOrders instead.
struct Answer {
    std::string kind;
    std::string value;
    // The script line, from 1, that a fault names; for a shared entry it is the select: line.
    int line = 0;
    std::string selection;  // dialog: the select: answer before it, if any
    bool selects = false;
};

struct StepOrder {
    int step = 0;
    StepAction action = StepAction::None;
};

const char* const kKinds[] = {"message-box", "open-file", "dialog", "select", "step"};

// Splits at the first blank: "3 Cancel" gives step 3 and Cancel, while "3" alone fails. What order
// holds after a false return is not to be used.
bool ParseStep(const std::string& value, StepOrder* order) {
    size_t space = value.find(' ');
    if (space == std::string::npos) return false;
    std::string number = value.substr(0, space);
    std::string what = LowerAscii(TrimBlanks(value.substr(space + 1)));
    // Digits only, and six at most, so std::stoi below can neither throw nor overflow.
    if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    order->step = std::stoi(number);
    if (what == "cancel") order->action = StepAction::Cancel;
    else if (what == "close") order->action = StepAction::CloseMainWindow;
    else return false;
    return order->step > 0;
}

// Returns false at the first bad line with *error set; answers and steps may then be partly
// filled.
bool ParseAnswers(const std::string& script, const std::string& source, std::vector<Answer>* answers,
                  std::vector<StepOrder>* steps, std::string* error) {
    bool selectionWaits = false;
    size_t start = 0;
    int number = 0;
    // The <= lets a last line without a newline through and ends the loop after it: for "a\nb", of
    // size 3, start goes 0, 2, 4. An empty script parses to no answers.
    while (start <= script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        std::string line = TrimBlanks(script.substr(start, end - start));
        number++;
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        size_t colon = line.find(':');
        // A line without a colon gets an empty kind, which is in no entry of kKinds, so it is
        // refused before colon + 1 is used. Only the first colon splits, so the one in C:\APP
        // stays in the value.
        std::string kind = colon == std::string::npos ? "" : LowerAscii(TrimBlanks(line.substr(0, colon)));
        bool known = false;
        for (const char* candidate : kKinds) known = known || kind == candidate;
        if (!known) {
            *error = source + " line " + std::to_string(number) + ": \"" + line +
                     "\" is not an answer (expected message-box:, open-file:, dialog:, select: or step:)";
            return false;
        }
        std::string value = TrimBlanks(line.substr(colon + 1));
        // Taken before the select: check, so a step: line may stand between a select: and its
        // dialog:.
        if (kind == "step") {
            StepOrder order;
            if (!ParseStep(value, &order)) {
                *error = source + " line " + std::to_string(number) + ": \"" + line +
                         "\" is not a step answer (expected step: N cancel or step: N close)";
                return false;
            }
            steps->push_back(order);
            continue;
        }
        // A second select: in a row is refused here too. While a selection waits nothing else is
        // pushed, so back() is the select: entry.
        if (selectionWaits && kind != "dialog") {
            *error = source + " line " + std::to_string(answers->back().line) +
                     ": a select: answer must be followed by a dialog: answer";
            return false;
        }
        // Completes the waiting entry instead of adding one: "select: 1 3-5" then "dialog: Custom"
        // leaves a single dialog entry with value Custom and selection "1 3-5".
        if (kind == "dialog" && selectionWaits) {
            answers->back().kind = "dialog";
            answers->back().value = value;
            selectionWaits = false;
            continue;
        }
        Answer answer;
        answer.kind = kind;
        answer.value = value;
        answer.line = number;
        // The entry keeps the kind "select" only until its dialog: line turns it into "dialog"; a
        // script that parses leaves none behind.
        if (kind == "select") {
            answer.selection = value;
            answer.selects = true;
            selectionWaits = true;
        }
        answers->push_back(answer);
    }
    if (selectionWaits) {
        *error = source + " line " + std::to_string(answers->back().line) +
                 ": a select: answer must be followed by a dialog: answer";
        return false;
    }
    return true;
}

// Each question takes the entry at next_ through Next(). The first fault sets stopped_, which is
// not reset, so the later questions are declined. Step orders stand outside this and are looked up
// by tick number.
class ScriptedPerson : public Person {
public:
    ScriptedPerson(std::vector<Answer> answers, std::vector<StepOrder> steps, std::string source, std::FILE* out)
        : answers_(std::move(answers)), steps_(std::move(steps)), source_(std::move(source)), out_(out) {}

    // Finds the button first, then applies the selection if the entry has one. Any mismatch goes
    // through Fault() and returns the declined answer, not a half-filled result.
    DialogAnswer AnswerDialog(const DialogQuestion& question) override {
        DialogAnswer declined;
        declined.declined = true;
        std::string what = "the dialog \"" + question.caption + "\"";
        const Answer* answer = Next("dialog", what);
        if (answer == nullptr) return declined;
        DialogAnswer result;
        bool found = false;
        std::string wanted = LowerAscii(answer->value);
        const DialogQuestion::Control* list = nullptr;
        for (const DialogQuestion::Control& control : question.controls) {
            using Kind = DialogQuestion::Control::Kind;
            if (control.kind == Kind::List && list == nullptr) list = &control;
            // A found button does not end the loop, since the list may come after it among the
            // controls.
            if (found || (control.kind != Kind::Button && control.kind != Kind::DefaultButton)) continue;
            // The label is compared without its & and in lower case, so "custom" presses
            // "&Custom"; "#1001" presses the button with id 1001.
            if (LowerAscii(ButtonLabel(control.text)) == wanted || wanted == std::string("#").append(std::to_string(control.id))) {
                result.button = control.id;
                found = true;
            }
        }
        if (!found) {
            Fault(*answer, what + " has no button \"" + answer->value + "\"");
            return declined;
        }
        if (answer->selects) {
            if (list == nullptr) {
                Fault(*answer, what + " has no list to select lines in");
                return declined;
            }
            // The selection can be checked only now, because the number of lines is known only
            // once the dialog is there.
            if (!ParseLineSelection(answer->selection, list->lines.size(), &result.lines)) {
                Fault(*answer, "\"" + answer->selection + "\" are not lines of the list in " + what + " (it has " +
                                   std::to_string(list->lines.size()) + ")");
                return declined;
            }
            result.selectLines = true;
        }
        return result;
    }

    // The first order for a tick wins. Orders are not used up and stopped_ is not looked at, so a
    // step still acts after an answer has failed.
    StepAction DuringStep(int step, const std::string&) override {
        for (const StepOrder& order : steps_) {
            if (order.step == step) return order.action;
        }
        return StepAction::None;
    }

    int AnswerMessageBox(const MessageBoxQuestion& question) override {
        // Drops the icon and default-button bits: MB_YESNO with MB_ICONQUESTION is 0x24, and the
        // mask leaves 4, MB_YESNO.
        unsigned buttons = question.style & MB_TYPEMASK;
        // The reply when no answer fits: the refusing button, or IDOK for a box that has only OK.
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

    // Returns false for a cancel as well as for a fault, but only the fault stops the script.
    // *path is written only when a file is chosen.
    bool ChooseFile(const FileQuestion& question, std::string* path) override {
        std::string what = "the " + question.title + " dialog";
        const Answer* answer = Next("open-file", what);
        if (answer == nullptr) return false;
        if (LowerAscii(answer->value) == "cancel") return false;
        std::string detail;
        // detail serves two ends: the path when the result is Chosen, otherwise the reason, if
        // any, for the fault message.
        if (question.enter(answer->value, &detail) == FileQuestion::Result::Chosen) {
            *path = detail;
            return true;
        }
        Fault(*answer, what + " cannot open \"" + answer->value + "\"" +
                           (detail.empty() ? "" : ": " + detail));
        return false;
    }

private:
    // Returns null when the question must be declined, having reported why. The pointer goes into
    // answers_, which does not change after construction, so it stays valid while the person
    // lives.
    const Answer* Next(const std::string& kind, const std::string& what) {
        // A stopped script declines silently, so one run reports at most one fault.
        if (stopped_) return nullptr;
        // There is no entry to name here, so the message carries no line number and does not go
        // through Fault().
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

    // Drops the & that marks a button's access key, so scripts can give the text as it is seen:
    // "&Automatic" becomes "Automatic".
    static std::string ButtonLabel(const std::string& text) {
        std::string label;
        for (char c : text) {
            if (c != '&') label += c;
        }
        return label;
    }

    std::vector<Answer> answers_;
    std::vector<StepOrder> steps_;
    std::string source_;
    // Borrowed: it is not closed here and must stay open as long as questions may be asked.
    std::FILE* out_;
    size_t next_ = 0;
    bool stopped_ = false;
};

}  // namespace

// Returns null with *error set when the script does not parse, so a bad line is found before the
// first question. Whether an answer fits its question shows only when that question is asked.
std::unique_ptr<Person> MakeScriptedPerson(const std::string& script, const std::string& source,
                                           std::FILE* out, std::string* error) {
    std::vector<Answer> answers;
    std::vector<StepOrder> steps;
    if (!ParseAnswers(script, source, &answers, &steps, error)) return nullptr;
    return std::make_unique<ScriptedPerson>(std::move(answers), std::move(steps), source, out);
}

}  // namespace host
