// _dos_getfileattr and _dos_setfileattr, on 8.3 paths.
#include "host/api/win16.h"
#include "host/machine/changes.h"
#include "host/machine/machine.h"

// The machine's own error numbers are handed back as the DOS result. *attributes is written only
// on success, and a null pointer there just leaves the result code.
unsigned _dos_getfileattr(LPCSTR path, unsigned* attributes) {
    host::Machine* machine = host::CurrentMachine();
    if (machine == nullptr || path == nullptr) return DOSERR_PATH_NOT_FOUND;
    host::Resolved resolved;
    const int error = machine->Resolve(path, host::NameMatch::Dos, &resolved);
    if (error != host::kOk) return static_cast<unsigned>(error);
    unsigned found = 0;
    const int result = machine->GetAttributes(resolved, &found);
    if (result == host::kOk && attributes != nullptr) *attributes = found;
    return static_cast<unsigned>(result);
}

// The attribute bits are checked before the path is resolved, so asking for _A_SUBDIR on a path
// that does not exist gives DOSERR_ACCESS_DENIED.
unsigned _dos_setfileattr(LPCSTR path, unsigned attributes) {
    host::Machine* machine = host::CurrentMachine();
    if (machine == nullptr || path == nullptr) return DOSERR_PATH_NOT_FOUND;
    // DOS lets a program set read-only, hidden, system and archive; the
    // directory and volume bits are not its to change.
    if (attributes & ~static_cast<unsigned>(_A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH))
        return DOSERR_ACCESS_DENIED;
    host::Resolved resolved;
    const int error = machine->Resolve(path, host::NameMatch::Dos, &resolved);
    // A path that fails to resolve does not return its error directly: RefuseUnresolved gets the
    // kind of change, what was resolved and the error, and chooses the code.
    if (error != host::kOk)
        return static_cast<unsigned>(host::RefuseUnresolved(host::ChangeKind::SetAttributes, resolved, error));
    return static_cast<unsigned>(machine->SetAttributes(resolved, attributes));
}
