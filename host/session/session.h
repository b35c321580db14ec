// Setting the platform up for one run of a program: what the launcher and
// the tests do before WinMain.
#ifndef QUARN_HOST_SESSION_SESSION_H
#define QUARN_HOST_SESSION_SESSION_H

#include "win16.h"

namespace host {

// Forgets every window, class, message, loaded module, trace line and
// person, as at the start of a process. The machine is left installed.
void ResetPlatform();

// Registers a program's resources and returns the instance to hand to WinMain.
HINSTANCE LoadProgram(const char* moduleName, const RESOURCE_ENTRY* resources);

}  // namespace host

#endif
