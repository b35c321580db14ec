#include "host/screen/person.h"

namespace host {

namespace {
struct Counters {
    int declined = 0;
    int faults = 0;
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

void InteractiveScreen::Follow(bool, int, int, int, int, int, int, int, int) {}

Person& CurrentPerson() {
    if (!ThePerson()) ThePerson() = MakeNobody(stderr);
    return *ThePerson();
}

void SetPerson(std::unique_ptr<Person> person) { ThePerson() = std::move(person); }

int DeclinedDecisions() { return TheCounters().declined; }
int AnswerFaults() { return TheCounters().faults; }
void NoteDeclinedDecision() { TheCounters().declined++; }
void NoteAnswerFault() { TheCounters().faults++; }
void ResetPersonCounters() { TheCounters() = Counters(); }

}  // namespace host
