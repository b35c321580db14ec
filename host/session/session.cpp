#include "host/session/session.h"

#include "host/kernel/modules.h"
#include "host/screen/person.h"
#include "host/screen/trace.h"
#include "host/user/message_queue.h"
#include "host/user/window_table.h"

namespace host {

void ResetPlatform() {
    ResetWindows();
    ResetMessageQueue();
    ResetModules();
    ClearTrace();
    SetPerson(nullptr);
    ResetPersonCounters();
}

HINSTANCE LoadProgram(const char* moduleName, const RESOURCE_ENTRY* resources) {
    return RegisterProgramModule(moduleName, resources);
}

}  // namespace host
