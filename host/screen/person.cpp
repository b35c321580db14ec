#include "host/screen/person.h"

#include <map>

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
int InterruptsTakenAsCancel() { return TheCounters().interrupts; }
void NoteInterruptTakenAsCancel() { TheCounters().interrupts++; }
void ResetPersonCounters() { TheCounters() = Counters(); }

namespace {
std::map<std::string, int>& Presets() {
    static std::map<std::string, int> presets;
    return presets;
}
}  // namespace

void PresetMessageBoxAnswer(const std::string& caption, int answer) {
    if (answer == 0) Presets().erase(caption);
    else Presets()[caption] = answer;
}

bool PresetAnswerFor(const std::string& caption, int* answer) {
    const auto found = Presets().find(caption);
    if (found == Presets().end()) return false;
    *answer = found->second;
    return true;
}

}  // namespace host
