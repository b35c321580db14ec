/*
 * Puts the platform's shared state back to its starting point before a program runs, then
 * registers the program's resources. The machine is read, not replaced, so it must be installed
 * before the reset for its host mode to count.
 */
#include "host/session/session.h"

#include "host/ctl3d/ctl3d.h"
#include "host/ddeml/dde_server.h"
#include "host/gdi/device_context.h"
#include "host/kernel/modules.h"
#include "host/machine/machine.h"
#include "host/progman/program_manager.h"
#include "host/win32/bridge32.h"
#include "host/win32/files32.h"
#include "host/screen/framebuffer.h"
#include "host/session/pacing.h"
#include "host/screen/person.h"
#include "host/screen/snapshot.h"
#include "host/screen/trace.h"
#include "host/user/clock.h"
#include "host/user/message_queue.h"
#include "host/user/window_table.h"

namespace host {

void ResetPlatform() {
    ResetWindows();
    ResetMessageQueue();
    SetTickObserver(SeeProgressStep);
    ResetGdi();
    ResetFramebuffer();
    SetSnapshotDirectory("");
    UseClock(ClockKind::Real);
    ResetModules();
    OfferCtl3dLibrary();
    win32::ResetBridge();
    win32::ResetSearches();
    dde::ResetDdeml();
    progman::StartProgramManager();
    // Windows 3.1's KERNEL has no generic thunks.
    Machine* machine = CurrentMachine();
    if (machine != nullptr && machine->hostMode() == HostMode::Win31) {
        for (const char* thunk : {"LoadLibraryEx32W", "FreeLibrary32W", "GetProcAddress32W", "CallProc32W"})
            RemoveExport("KERNEL", thunk);
    }
    // This comes after the steps above, so any lines they traced are dropped too. Only the kept
    // lines go: the trace's stream, its listener and the choice to keep lines stay as they were.
    ClearTrace();
    SetPerson(nullptr);
    ResetPersonCounters();
}

HINSTANCE LoadProgram(const char* moduleName, const RESOURCE_ENTRY* resources) {
    return RegisterProgramModule(moduleName, resources);
}

}  // namespace host
