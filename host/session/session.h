// Setting the platform up for one run of a program: what the launcher and
// the tests do before WinMain.
#ifndef QUARN_HOST_SESSION_SESSION_H
#define QUARN_HOST_SESSION_SESSION_H

#include "win16.h"

namespace host {

// Forgets every window, class, message, timer, GDI object, loaded module,
// trace line, picture directory and person, as at the start of a process:
// the screen is 640×480 and black, the clock real and at 0. The machine is
// left installed. Every DDE instance and conversation ends, and Program
// Manager runs afresh.
void ResetPlatform();

// Registers a program's resources and returns the instance to hand to WinMain.
HINSTANCE LoadProgram(const char* moduleName, const RESOURCE_ENTRY* resources);

}  // namespace host

#endif
