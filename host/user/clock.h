// The session's clock. Real for users: waiting for a timer sleeps until it
// is due. Virtual for tests: waiting jumps straight to the moment it is due,
// so a run takes no time and its times are exact. Unpaced for scripts that
// need no pacing: it runs as the real one, but a wait jumps ahead to its
// deadline at once (taking the person's input as it stands) instead of
// sleeping, so each timer is due as soon as it is waited for.
#ifndef QUARN_HOST_USER_CLOCK_H
#define QUARN_HOST_USER_CLOCK_H

#include "win16.h"

namespace host {

enum class ClockKind { Real, Virtual, Unpaced };

// Starts the clock at 0 ms with this kind (the session starts with a real one).
void UseClock(ClockKind kind);
ClockKind CurrentClockKind();
// Milliseconds since the clock started.
DWORD Now();
// Sleeps (real) or jumps (virtual) up to `deadline` ms; a real wait ends
// early when the person's screen has input, which is then queued.
void WaitUntil(DWORD deadline);

}  // namespace host

#endif
