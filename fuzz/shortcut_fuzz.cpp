// The shortcut reader on any file in the example image's Start Menu.
#include <cstdint>

#include "fuzz/fuzz_image.h"
#include "host/progman/shell_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One image for every input: each input only replaces the one shortcut.
    static const std::unique_ptr<host::Machine> machine = fuzzing::OpenImage(host::HostMode::Win95);
    fuzzing::PutFile("drive_c/windows/FUZZ.LNK", data, size);
    host::Resolved file;
    if (machine->Resolve("C:\\WINDOWS\\FUZZ.LNK", host::NameMatch::Win32, &file) != host::kOk) return 0;
    host::progman::ShellLink link;
    host::progman::ReadShellLink(*machine, file, &link);
    return 0;
}
