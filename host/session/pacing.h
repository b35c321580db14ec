// What a moment of the program's pacing (a timer tick of the message queue)
// is to whoever watches: a progress step, which the trace shows with the
// topmost modeless dialog, the pictures take, and at which the person may
// press Cancel or close the main window.
#ifndef QUARN_HOST_SESSION_PACING_H
#define QUARN_HOST_SESSION_PACING_H

namespace host {

// The message queue's tick observer, which ResetPlatform installs.
void SeeProgressStep(int step);

}  // namespace host

#endif
