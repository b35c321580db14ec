#include "host/machine/write_back.h"

#include "host/machine/machine.h"

namespace host {
namespace {

bool& Later() {
    // One setting for the process, made by the launcher before a phase begins.
    static bool later = false;
    return later;
}

}  // namespace

void SetWriteBack(bool later) { Later() = later; }
bool WriteBackLater() { return Later(); }

bool WriteBackNow(std::vector<std::string>* failures) {
    Machine* machine = CurrentMachine();
    return machine == nullptr || machine->WriteBack(failures);
}

}  // namespace host
