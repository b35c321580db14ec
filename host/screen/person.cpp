/*
 * Holds the one current Person and the counters of declined, faulty and interrupted answers,
 * shared by the whole process, along with the default behaviour of the Person and
 * InteractiveScreen interfaces.
 */
#include "host/screen/person.h"

#include "host/screen/trace.h"
#include "win16.h"

namespace host {

namespace {
struct Counters {
    int declined = 0;
    int faults = 0;
    int interrupts = 0;
};
Counters& TheCounters() {
    static Counters counters;
    return counters;
}
std::unique_ptr<Person>& ThePerson() {
    static std::unique_ptr<Person> person;
    return person;
}
}  // namespace

DialogAnswer Person::AnswerDialog(const DialogQuestion&) {
    DialogAnswer answer;
    answer.declined = true;
    return answer;
}

StepAction Person::DuringStep(int, const std::string&) { return StepAction::None; }

void Person::Note(const std::string&) {}

void TellPerson(const std::string& line) {
    // An empty line takes a note away, so it reaches the person but leaves no trace entry.
    if (!line.empty()) TraceEvent("note: " + line);
    CurrentPerson().Note(line);
}

void InteractiveScreen::Follow(bool, int, int, int, int, int, int, int, int) {}

Person& CurrentPerson() {
    // Without a person set, or after SetPerson was given null, questions go to a Nobody on
    // standard error.
    if (!ThePerson()) ThePerson() = MakeNobody(stderr);
    return *ThePerson();
}

// Destroys the previous person, so references from CurrentPerson do not outlast this call.
void SetPerson(std::unique_ptr<Person> person) { ThePerson() = std::move(person); }

int DeclinedDecisions() { return TheCounters().declined; }
int AnswerFaults() { return TheCounters().faults; }
void NoteDeclinedDecision() { TheCounters().declined++; }
void NoteAnswerFault() { TheCounters().faults++; }
int InterruptsTakenAsCancel() { return TheCounters().interrupts; }
void NoteInterruptTakenAsCancel() { TheCounters().interrupts++; }
void ResetPersonCounters() { TheCounters() = Counters(); }

}  // namespace host
