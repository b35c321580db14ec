/*
 * Asks the program's questions as lines of text on one stream and reads the answers from another.
 * Each question prints its text, drops what a terminal had pending, then prompts until an answer
 * fits or the input ends, which counts as a declined decision. During the progress DuringStep does
 * not wait: it looks for a typed line or for the flag that the Ctrl+C handler sets. That handler
 * is installed with the first progress line, and the destructor puts the ordinary stop handlers
 * back.
 */
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "host/screen/answer_text.h"
#include "host/screen/line_selection.h"
#include "host/screen/interrupt_note.h"
#include "host/screen/person.h"
#include "win16.h"

namespace host {

namespace {

// Ctrl+C during the progress: the first one asks to cancel; the handler then
// steps aside, so that a second one stops the program.
volatile sig_atomic_t interrupted = 0;

// Only sets the flag, which DuringStep reads at its next tick, and hands the signals back to the
// note's handlers. A second Ctrl+C therefore says the note and ends the process.
void OnInterrupt(int) {
    interrupted = 1;
    SayInterruptNoteOnStopSignals();
}

// "1, 3-5" for the lines (from 0) that are selected; "none" for none.
std::string SelectedLines(const std::vector<bool>& selected) {
    std::string text;
    for (size_t i = 0; i < selected.size(); i++) {
        if (!selected[i] || (i > 0 && selected[i - 1])) continue;
        size_t last = i;
        while (last + 1 < selected.size() && selected[last + 1]) last++;
        if (!text.empty()) text += ", ";
        text += std::to_string(i + 1);
        if (last > i) (text += "-") += std::to_string(last + 1);
    }
    return text.empty() ? "none" : text;
}

// The controls in the order a person reads the dialog: by rows of the
// screen's font from the top, left to right within a row.
std::vector<const DialogQuestion::Control*> ReadingOrder(const DialogQuestion& question) {
    std::vector<const DialogQuestion::Control*> order;
    for (const DialogQuestion::Control& control : question.controls) order.push_back(&control);
    // Tops of 34 and 40 both fall in row 2, so their left edges decide. The stable sort keeps
    // template order for controls with equal positions.
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        int rowA = a->top / 16, rowB = b->top / 16;
        return rowA != rowB ? rowA < rowB : a->left < b->left;
    });
    return order;
}

// The columns of the terminal `out` writes to; 0 when it is none.
int TerminalColumns(std::FILE* out) {
    struct winsize size;
    // Standard error may be a filtering stream of its own (no descriptor)
    // in front of the terminal.
    const int fd = out == stderr ? STDERR_FILENO : fileno(out);
    // A pipe or file has no width, and 0 makes Fit leave the text unwrapped.
    if (fd < 0 || !isatty(fd) || ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

class PlainPerson : public Person {
public:
    // Unbuffered input: what was typed stays where poll and tcflush see it.
    PlainPerson(std::FILE* in, std::FILE* out) : in_(in), out_(out) { std::setvbuf(in_, nullptr, _IONBF, 0); }

    ~PlainPerson() override {
        // OnInterrupt sets a flag that nobody would read once this person is gone, so Ctrl+C must
        // end the process again.
        if (catchingInterrupt_) SayInterruptNoteOnStopSignals();
    }

    void Note(const std::string& line) override {
        // Printed lines cannot be taken back, so the request to remove a note does nothing here.
        if (line.empty()) return;
        std::fprintf(out_, "\n-- %s --\n", Fit(line).c_str());
        std::fflush(out_);
    }

    int AnswerMessageBox(const MessageBoxQuestion& question) override {
        std::fprintf(out_, "\n%s\n%s\n", Fit(question.caption).c_str(), Fit(question.text).c_str());
        unsigned buttons = question.style & MB_TYPEMASK;
        if (buttons == MB_OK) {
            std::fprintf(out_, "[OK]\n");
            return IDOK;
        }
        DiscardTypeAhead();
        // An answer that fits neither button shows the prompt again.
        for (;;) {
            // Enter alone takes the first button, the box's default one.
            if (buttons == MB_YESNO)
                std::fprintf(out_, "Yes or No? [Y/n] ");
            else
                std::fprintf(out_, "OK or Cancel? [O/c] ");
            // The prompt has no newline at its end, so it might otherwise stay in the buffer while
            // the program waits.
            std::fflush(out_);
            std::string answer;
            // End of input is not the same as a bare Enter: it refuses the question, while an
            // empty line takes the default button.
            if (!ReadLine(&answer)) {
                SayAnswersRanOut(question.caption, "declined");
                NoteDeclinedDecision();
                return buttons == MB_YESNO ? IDNO : IDCANCEL;
            }
            answer = LowerAscii(TrimBlanks(answer));
            if (buttons == MB_YESNO) {
                if (answer.empty() || answer == "y" || answer == "yes") return IDYES;
                if (answer == "n" || answer == "no") return IDNO;
            } else {
                if (answer.empty() || answer == "o" || answer == "ok") return IDOK;
                if (answer == "c" || answer == "cancel") return IDCANCEL;
            }
        }
    }

    // Repeats until a file is chosen, the person types "cancel" or the input ends. Only the last
    // of these counts as a declined decision, since "cancel" is the person's own choice.
    bool ChooseFile(const FileQuestion& question, std::string* path) override {
        std::fprintf(out_, "\n%s: %s\n", question.title.c_str(), question.filterLabel.c_str());
        DiscardTypeAhead();
        for (;;) {
            // Folder and listing are fetched on each pass, because an answer that moved the dialog
            // changes both.
            std::fprintf(out_, "Folder %s\n", question.folder().c_str());
            for (const std::string& entry : question.listing())
                std::fprintf(out_, "  %s\n", entry.c_str());
            std::fprintf(out_, "File name [%s] (a folder or drive to go there, \"cancel\" to stop): ",
                         question.initialName.c_str());
            std::fflush(out_);
            std::string typed;
            if (!ReadLine(&typed)) {
                SayAnswersRanOut(question.title, "cancelled");
                NoteDeclinedDecision();
                return false;
            }
            typed = TrimBlanks(typed);
            if (LowerAscii(typed) == "cancel") return false;
            if (typed.empty()) typed = question.initialName;
            std::string detail;
            // `detail` has two meanings: the full path when a file was chosen, the reason to print
            // when the entry was refused.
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

    // Prints the dialog, asks for a selection when its list has lines, then asks for a button.
    // Texts appear in reading order, but the buttons keep template order, which also sets their
    // numbers.
    DialogAnswer AnswerDialog(const DialogQuestion& question) override {
        using Kind = DialogQuestion::Control::Kind;
        std::fprintf(out_, "\n%s\n", Fit(question.caption).c_str());
        std::vector<const DialogQuestion::Control*> buttons;
        const DialogQuestion::Control* list = nullptr;
        const DialogQuestion::Control* defaultButton = nullptr;
        for (const DialogQuestion::Control& control : question.controls) {
            if (control.kind == Kind::Button || control.kind == Kind::DefaultButton) buttons.push_back(&control);
            if (control.kind == Kind::DefaultButton && defaultButton == nullptr) defaultButton = &control;
        }
        // Without a default button, Enter takes the first, where the focus
        // starts.
        if (defaultButton == nullptr && !buttons.empty()) defaultButton = buttons.front();
        for (const DialogQuestion::Control* control : ReadingOrder(question)) {
            switch (control->kind) {
            case Kind::Text:
                std::fprintf(out_, "%s\n", Fit(control->text).c_str());
                break;
            case Kind::Group:
                if (!control->text.empty()) std::fprintf(out_, "-- %s --\n", control->text.c_str());
                break;
            case Kind::List:
                // Several lists may be printed, but only the first in reading order can have its
                // selection changed.
                if (list == nullptr) list = control;
                for (size_t i = 0; i < control->lines.size(); i++)
                    std::fprintf(out_, "  %zu. %s%s\n", i + 1, control->lines[i].c_str(),
                                 control->selected[i] ? "  (selected)" : "");
                break;
            case Kind::Button:
            case Kind::DefaultButton:
                break;
            }
        }
        DiscardTypeAhead();
        DialogAnswer answer;
        if (list != nullptr && !list->lines.empty()) {
            for (;;) {
                std::fprintf(out_,
                             "Selected: %s. Lines to select (numbers or ranges such as 1 3 5-7, \"all\" or "
                             "\"none\"; Enter keeps them): ",
                             SelectedLines(list->selected).c_str());
                std::fflush(out_);
                std::string typed;
                if (!ReadLine(&typed)) return Declined(question.caption);
                typed = LowerAscii(TrimBlanks(typed));
                // `selectLines` stays false, which tells the caller to leave the list's selection
                // alone.
                if (typed.empty()) break;
                if (ParseLineSelection(typed, list->lines.size(), &answer.lines)) {
                    answer.selectLines = true;
                    std::vector<bool> now(list->lines.size(), false);
                    // Indexing is within bounds because ParseLineSelection accepts only lines that
                    // the list has.
                    for (int line : answer.lines) now[static_cast<size_t>(line)] = true;
                    std::fprintf(out_, "Selected: %s\n", SelectedLines(now).c_str());
                    break;
                }
                std::fprintf(out_, "Not lines of the list.\n");
            }
        }
        for (;;) {
            for (size_t i = 0; i < buttons.size(); i++)
                std::fprintf(out_, "%s[%zu] %s", i == 0 ? "" : "  ", i + 1, Label(buttons[i]->text).c_str());
            if (defaultButton != nullptr)
                std::fprintf(out_, "\nPress which button? [Enter: %s] ", Label(defaultButton->text).c_str());
            else
                std::fprintf(out_, "\nPress which button? ");
            std::fflush(out_);
            std::string typed;
            if (!ReadLine(&typed)) return Declined(question.caption);
            typed = LowerAscii(TrimBlanks(typed));
            if (typed.empty() && defaultButton != nullptr) {
                answer.button = defaultButton->id;
                return answer;
            }
            for (size_t i = 0; i < buttons.size(); i++) {
                // A button answers to its number or its label without the '&': for "&Remove" as
                // the second button, both "2" and "remove" press it.
                if (typed == std::to_string(i + 1) || typed == LowerAscii(Label(buttons[i]->text))) {
                    answer.button = buttons[i]->id;
                    return answer;
                }
            }
        }
    }

    // Returns Cancel at most once for this person, however the request came. Ticks without a
    // progress line return at once and leave input and flag untouched.
    StepAction DuringStep(int, const std::string& line) override {
        if (line.empty()) return StepAction::None;
        if (!progressStarted_) {
            progressStarted_ = true;
            std::fprintf(out_, "\nTo cancel the uninstall, type c and Enter or press Ctrl+C (a second Ctrl+C "
                               "stops the program at once).\n");
            // Installed only now, so that before any progress shows Ctrl+C keeps the effect it
            // had.
            CatchInterrupt();
        }
        std::fprintf(out_, "%s\n", line.c_str());
        std::fflush(out_);
        bool cancel = false;
        if (interrupted) {
            // Cleared so that one Ctrl+C is counted once, not again at each later tick.
            interrupted = 0;
            cancel = true;
            NoteInterruptTakenAsCancel();
        }
        // A line typed meanwhile: "c" cancels, anything else is dropped.
        while (LineWaiting()) {
            std::string typed;
            if (!ReadLine(&typed)) break;
            typed = LowerAscii(TrimBlanks(typed));
            if (typed == "c" || typed == "cancel") cancel = true;
        }
        // Later requests are still read, but change nothing once a cancel was given.
        if (cancel && !cancelled_) {
            cancelled_ = true;
            std::fprintf(out_, "Cancelling after the current item.\n");
            std::fflush(out_);
            return StepAction::Cancel;
        }
        return StepAction::None;
    }

private:
    // Common end of AnswerDialog when input runs out. A fresh answer is returned, so lines
    // selected before that point are dropped.
    DialogAnswer Declined(const std::string& caption) {
        SayAnswersRanOut(caption, "cancelled");
        NoteDeclinedDecision();
        DialogAnswer answer;
        answer.declined = true;
        return answer;
    }

    // Standard input ended before the question had its answer (a pipe or a
    // file of answers ran out): said as --ui none says a declined question.
    static void SayAnswersRanOut(const std::string& what, const char* outcome) {
        std::fprintf(stderr, "quarn-uninstall: no answer left on standard input for \"%s\"; %s\n", what.c_str(),
                     outcome);
    }

    // A text wrapped to the terminal's width, when the lines go to one.
    std::string Fit(const std::string& text) const {
        const int columns = TerminalColumns(out_);
        return columns > 0 ? WrapPlainText(text, columns) : text;
    }

    static std::string Label(const std::string& text) {
        std::string label;
        for (char c : text) {
            if (c != '&') label += c;
        }
        return label;
    }

    // What was typed before a question shows does not answer it: a
    // terminal's pending input is dropped.
    void DiscardTypeAhead() {
        int fd = fileno(in_);
        // Piped input is kept, since its lines were written in advance as answers.
        if (fd < 0 || !isatty(fd)) return;
        tcflush(fd, TCIFLUSH);
    }

    // Something typed waits to be read (a terminal hands over whole lines).
    // Only a terminal is watched during the progress: lines piped in are the
    // answers to the questions still to come.
    bool LineWaiting() {
        int fd = fileno(in_);
        if (fd < 0 || !isatty(fd)) return false;
        struct pollfd ready = {fd, POLLIN, 0};
        // The zero timeout makes poll return at once, so the progress never waits for the person.
        return poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0;
    }

    void CatchInterrupt() {
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // A read that the signal interrupts is resumed. Otherwise it could fail, and ReadLine
        // would take that for the end of the input.
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        // Tells the destructor that there is a handler to replace.
        catchingInterrupt_ = true;
    }

    // Reads up to a newline, which is dropped. A last line without one still counts, so false
    // means that the input ended with nothing read; an empty line returns true.
    bool ReadLine(std::string* line) {
        line->clear();
        int c;
        while ((c = std::fgetc(in_)) != EOF && c != '\n') line->push_back(static_cast<char>(c));
        return c != EOF || !line->empty();
    }

    // Neither stream is closed here, so both must outlive this object.
    std::FILE* in_;
    std::FILE* out_;
    bool progressStarted_ = false;
    bool cancelled_ = false;
    bool catchingInterrupt_ = false;
};

}  // namespace

// Keeps the text's own line breaks and wraps each line by itself, counting bytes as columns. Fit
// calls it only with a width above zero.
std::string WrapPlainText(const std::string& text, int columns) {
    std::string wrapped;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // One line of the text: broken at the last blank that keeps it
        // within the width; a word longer than the width stays whole.
        std::string line = text.substr(start, end - start);
        while (static_cast<int>(line.size()) > columns) {
            // The search includes the position just past the width, so a line may fill it exactly.
            // At 11 columns "hello brave world" is cut at index 11 into "hello brave" and "world".
            size_t cut = line.rfind(' ', static_cast<size_t>(columns));
            // No blank within the width, or only one at the very start, which would give an empty
            // line: the cut moves to the first blank after the long word.
            if (cut == std::string::npos || cut == 0) cut = line.find(' ', static_cast<size_t>(columns));
            if (cut == std::string::npos) break;
            wrapped += line.substr(0, cut) + "\n";
            // The blanks at the cut are dropped, so the next line starts with a word.
            const size_t next = line.find_first_not_of(' ', cut);
            line.erase(0, next == std::string::npos ? line.size() : next);
        }
        wrapped += line;
        if (end == text.size()) break;
        wrapped += "\n";
        start = end + 1;
    }
    return wrapped;
}

std::unique_ptr<Person> MakePlainPerson(std::FILE* in, std::FILE* out) {
    return std::make_unique<PlainPerson>(in, out);
}

}  // namespace host
