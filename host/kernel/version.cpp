// KERNEL version, flags and the Windows and System directories, as the
// current machine's host mode gives them. Without a machine there is no
// host to report: the values are 0 and the directories empty.
#include <cstring>
#include <string>

#include "host/machine/machine.h"
#include "win16.h"

namespace {

// As the host: the length copied, terminator not counted; or, when the
// buffer is too small, the size it needs with the terminator, copying
// nothing.
UINT CopyDirectory(const std::string& directory, LPSTR buffer, UINT size) {
    if (directory.empty()) return 0;
    UINT length = static_cast<UINT>(directory.size());
    if (buffer == nullptr || size <= length) return length + 1;
    std::memcpy(buffer, directory.c_str(), length + 1);
    return length;
}

}  // namespace

extern "C" {

DWORD GetVersion(void) {
    const host::Machine* machine = host::CurrentMachine();
    return machine != nullptr ? machine->Version() : 0;
}

DWORD GetWinFlags(void) {
    const host::Machine* machine = host::CurrentMachine();
    return machine != nullptr ? machine->WinFlags() : 0;
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    const host::Machine* machine = host::CurrentMachine();
    return machine != nullptr ? CopyDirectory(machine->WindowsDirectory(), buffer, size) : 0;
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
    const host::Machine* machine = host::CurrentMachine();
    return machine != nullptr ? CopyDirectory(machine->SystemDirectory(), buffer, size) : 0;
}

}  // extern "C"
