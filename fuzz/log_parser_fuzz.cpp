// The log reader and parser, through the inventory listing, on each host
// mode: any INSTALL.LOG in the example image.
#include <cstdint>
#include <cstdio>

#include "app/winmain.h"
#include "fuzz/fuzz_image.h"
#include "host/screen/person.h"
#include "host/session/session.h"
#include "app/appstate.h"
#include "installlog/install_log.h"
#include "resources/resources.h"
#include "system/hostmode.h"

namespace {

void Ignore(LPCSTR, LPVOID) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Opened once for every input: the runs' messages go nowhere.
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    fuzzing::PutFile("drive_c/STARNOTE/INSTALL.LOG", data, size);
    for (host::HostMode mode : {host::HostMode::Win31, host::HostMode::WinNT, host::HostMode::Win95}) {
        host::SetCurrentMachine(fuzzing::OpenImage(mode));
        host::ResetPlatform();
        appState = AppState();
        installLog = InstallLog();
        hostMode = Win16;
        win32Bridge = Win32Bridge();
        host::SetPerson(host::MakeNobody(quiet));
        HINSTANCE instance = host::LoadProgram("UNINST", ProgramResources);
        char commandLine[] = "C:\\STARNOTE\\INSTALL.LOG";
        ListInventory(instance, commandLine, Ignore, nullptr);
        host::SetPerson(nullptr);
    }
    return 0;
}
