// The current drive, the current directory of each drive, and the machine
// the platform functions act on.
#include "host/machine/machine.h"
#include "host/machine/machine_state.h"
#include "host/machine/names.h"

namespace host {
namespace {

std::unique_ptr<Machine>& Installed() {
    static std::unique_ptr<Machine> machine;
    return machine;
}

}  // namespace

char Machine::CurrentDrive() const { return state_->currentDrive; }

std::string Machine::CurrentDirectory(char drive) const {
    drive = names::UpperAscii(drive);
    const auto found = state_->currentDirectories.find(drive);
    if (found != state_->currentDirectories.end()) return found->second;
    return std::string(1, drive) + ":\\";
}

int Machine::ChangeDirectory(const std::string& windowsPath, NameMatch match) {
    Resolved target;
    if (Resolve(windowsPath, match, &target) != kOk || !target.exists) return kErrPathNotFound;
    if (!target.isRoot &&
        (target.entry.isLink || (target.entry.attributes & kAttrDirectory) == 0))
        return kErrPathNotFound;
    // Kept as it was written, as Windows keeps it; DOS keeps capitals.
    state_->currentDirectories[target.drive] =
        match == NameMatch::Dos ? names::UpperAscii(target.fullPath) : target.fullPath;
    return kOk;
}

void Machine::SetCurrentDrive(char drive) {
    drive = names::UpperAscii(drive);
    if (state_->drives.count(drive) != 0) state_->currentDrive = drive;
}

Machine* CurrentMachine() { return Installed().get(); }

void SetCurrentMachine(std::unique_ptr<Machine> machine) { Installed() = std::move(machine); }

}  // namespace host
