// Who answers the program's questions: nobody, a person at a plain
// line-by-line terminal, a file of scripted answers, or a person at the
// full-screen terminal (host/screen/terminal.h), who answers with keys and
// the mouse on the screen itself.
#ifndef QUARN_HOST_SCREEN_PERSON_H
#define QUARN_HOST_SCREEN_PERSON_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct MessageBoxQuestion {
    std::string caption;
    std::string text;
    unsigned style = 0;  // MB_* bits; the low four select the buttons
};

// What the file-open dialog offers a person. `Enter` takes what was typed
// (a file name, a folder to go into, a drive): it returns Chosen with the
// file's full path, Moved when the dialog went into another folder, or
// Refused with the reason to show.
struct FileQuestion {
    enum class Result { Chosen, Moved, Refused };
    std::string title;          // "Open"
    std::string filterLabel;    // "Installation Logs (install.log)"
    std::string initialName;    // "INSTALL.LOG"
    std::function<std::string()> folder;                      // "C:\APP"
    std::function<std::vector<std::string>()> listing;        // "[SUB]" and matching files
    std::function<Result(const std::string& typed, std::string* detail)> enter;
};

// A dialog that waits for the person: its caption and its controls in
// template order.
struct DialogQuestion {
    struct Control {
        enum class Kind { Text, Button, DefaultButton, Group, List };
        Kind kind = Kind::Text;
        int id = -1;
        std::string text;                // list boxes: none
        std::vector<std::string> lines;  // list boxes: the lines
        std::vector<bool> selected;      // list boxes: which are selected
        int left = 0, top = 0;           // where it stands in the dialog (pixels)
    };
    std::string caption;
    std::vector<Control> controls;
};

// What the person does in a dialog: optionally sets which lines of its list
// box are selected (indexes from 0), then presses a button. `declined`: no
// one could decide; the dialog is cancelled.
struct DialogAnswer {
    bool declined = false;
    bool selectLines = false;
    std::vector<int> lines;
    int button = 0;
};

// What the person does while the program paces its work (at a timer tick).
enum class StepAction { None, Cancel, CloseMainWindow };

// What a person did at a full screen.
struct InputEvent {
    // Close: the person closed the screen itself (the desktop window).
    enum class Kind { Key, MouseDown, MouseUp, MouseMove, WheelUp, WheelDown, Resize, Close };
    Kind kind = Kind::Key;
    int virtualKey = 0;   // keys: VK_*, or the upper-case letter or digit
    char character = 0;   // keys: the character typed, 0 for none
    bool shift = false, control = false, alt = false;
    int x = 0, y = 0;     // mouse: screen pixels
};

// A screen the person looks at and types into (the full-screen terminal,
// the desktop window).
class InteractiveScreen {
public:
    virtual ~InteractiveScreen() = default;
    // The main window's caption, for a screen that shows a title.
    virtual void SetTitle(const std::string&) {}
    // The main window's icon: width × height colours (0x00BBGGRR), row by
    // row, for a screen that shows one.
    virtual void SetIcon(int /*width*/, int /*height*/, const std::vector<uint32_t>& /*pixels*/) {}
    // Shows the framebuffer as it stands.
    virtual void Present() = 0;
    // Waits at most `milliseconds` (-1: as long as it takes) for input.
    virtual std::vector<InputEvent> WaitForInput(int milliseconds) = 0;
    // What the person must see before the next Present: the active window
    // and the control with the focus, in screen pixels (`shown` false: no
    // window shows at all). The default does nothing.
    virtual void Follow(bool shown, int windowLeft, int windowTop, int windowRight, int windowBottom,
                        int focusLeft, int focusTop, int focusRight, int focusBottom);
};

class Person {
public:
    virtual ~Person() = default;
    // IDOK, IDCANCEL, IDYES or IDNO.
    virtual int AnswerMessageBox(const MessageBoxQuestion& question) = 0;
    // True with the chosen file's full path; false when cancelled.
    virtual bool ChooseFile(const FileQuestion& question, std::string* path) = 0;
    // A dialog waits. The default declines.
    virtual DialogAnswer AnswerDialog(const DialogQuestion& question);
    // The program's pacing reached tick `step` (from 1); `line` is what the
    // progress dialog shows then, as one line of text ("Removing File:
    // C:\APP\A.EXE   12%"), or "" when none shows. The default does nothing.
    virtual StepAction DuringStep(int step, const std::string& line);
    // A word of the runner's for the person, about the run rather than a
    // window ("part 2 of 3 of the log"), or "" to take it away. The default
    // says nothing.
    virtual void Note(const std::string& line);
    // The screen this person uses, or null: then dialogs are answered
    // through AnswerDialog and AnswerMessageBox.
    virtual InteractiveScreen* screen() { return nullptr; }
};

// A text broken at blanks into lines of at most `columns` characters (a
// word longer than that stays whole), as plain mode shows it on a terminal.
std::string WrapPlainText(const std::string& text, int columns);

// Asks nobody: boxes with only OK go to `out` as "CAPTION: TEXT"; anything
// that needs a decision is declined and said on `out`.
std::unique_ptr<Person> MakeNobody(std::FILE* out);
// Asks on a plain terminal, line by line.
std::unique_ptr<Person> MakePlainPerson(std::FILE* in, std::FILE* out);
// Plays the answers of a script (see ParseAnswers); `source` names it in
// messages. Returns null with a message in `error` when the script is bad.
std::unique_ptr<Person> MakeScriptedPerson(const std::string& script, const std::string& source,
                                           std::FILE* out, std::string* error);

Person& CurrentPerson();
void SetPerson(std::unique_ptr<Person> person);
// Gives the runner's word to the person and to the trace.
void TellPerson(const std::string& line);

// Decisions that nobody could make, and scripted answers that did not fit the
// question asked or ran out: the launcher turns them into its exit status.
int DeclinedDecisions();
int AnswerFaults();
void NoteDeclinedDecision();
void NoteAnswerFault();
void ResetPersonCounters();
// Ctrl+C pressed during the progress and taken as its Cancel (SIGINT).
int InterruptsTakenAsCancel();
void NoteInterruptTakenAsCancel();

}  // namespace host

#endif
