// Who answers the program's questions: nobody, a person at a plain
// line-by-line terminal, or a file of scripted answers.
#ifndef QUARN_HOST_SCREEN_PERSON_H
#define QUARN_HOST_SCREEN_PERSON_H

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

class Person {
public:
    virtual ~Person() = default;
    // IDOK, IDCANCEL, IDYES or IDNO.
    virtual int AnswerMessageBox(const MessageBoxQuestion& question) = 0;
    // True with the chosen file's full path; false when cancelled.
    virtual bool ChooseFile(const FileQuestion& question, std::string* path) = 0;
};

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

// Decisions that nobody could make, and scripted answers that did not fit the
// question asked or ran out: the launcher turns them into its exit status.
int DeclinedDecisions();
int AnswerFaults();
void NoteDeclinedDecision();
void NoteAnswerFault();
void ResetPersonCounters();

}  // namespace host

#endif
