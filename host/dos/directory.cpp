// Directory services: remove, change, the current drive and directory.
#include <cstring>
#include <string>

#include "host/api/win16.h"
#include "host/machine/changes.h"
#include "host/machine/machine.h"

// Like _dos_setfileattr, this sends an unresolved path through RefuseUnresolved, because removing
// a directory is a change to the disk.
unsigned _dos_rmdir(LPCSTR path) {
    host::Machine* machine = host::CurrentMachine();
    if (machine == nullptr || path == nullptr) return DOSERR_PATH_NOT_FOUND;
    host::Resolved resolved;
    const int error = machine->Resolve(path, host::NameMatch::Dos, &resolved);
    if (error != host::kOk)
        return static_cast<unsigned>(host::RefuseUnresolved(host::ChangeKind::RemoveDirectory, resolved, error));
    return static_cast<unsigned>(machine->RemoveDirectory(resolved));
}

unsigned _dos_chdir(LPCSTR path) {
    host::Machine* machine = host::CurrentMachine();
    if (machine == nullptr || path == nullptr) return DOSERR_PATH_NOT_FOUND;
    return static_cast<unsigned>(machine->ChangeDirectory(path, host::NameMatch::Dos));
}

// Drives count from 1, so 'A' gives 1 and 'C' gives 3. With no machine the answer is 3, drive C.
void _dos_getdrive(unsigned* drive) {
    host::Machine* machine = host::CurrentMachine();
    if (drive != nullptr) *drive = machine == nullptr ? 3u : static_cast<unsigned>(machine->CurrentDrive() - 'A' + 1);
}

// Drive 0 means the current drive, 1 is A and 26 is Z; anything higher is refused before a letter
// is made from it.
unsigned _dos_getdcwd(unsigned drive, LPSTR buffer, unsigned size) {
    host::Machine* machine = host::CurrentMachine();
    if (machine == nullptr || drive > 26) return DOSERR_INVALID_DRIVE;
    const char letter = drive == 0 ? machine->CurrentDrive() : static_cast<char>('A' + drive - 1);
    if (machine->DriveRoot(letter).empty()) return DOSERR_INVALID_DRIVE;

    // The directory may have been set by its long names; DOS knows it by
    // its short ones, in capitals.
    const std::string current = machine->CurrentDirectory(letter);
    // If the directory no longer resolves or exists, the stored text is used as it stands.
    host::Resolved resolved;
    std::string text = current;
    if (machine->Resolve(current, host::NameMatch::Win32, &resolved) == host::kOk && resolved.exists)
        text = resolved.shortPath;
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);

    // The size must cover the NUL: "C:\APP" has 6 characters and needs 7 bytes. A shorter buffer
    // gets an empty string, never a cut path.
    if (buffer == nullptr || text.size() + 1 > size) {
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return DOSERR_INVALID_FUNCTION;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}
