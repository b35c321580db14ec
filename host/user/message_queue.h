// The program's message queue, its timers and the person's input.
// Internal to the platform.
#ifndef QUARN_HOST_USER_MESSAGE_QUEUE_H
#define QUARN_HOST_USER_MESSAGE_QUEUE_H

#include <string>
#include <vector>

#include "host/screen/person.h"
#include "win16.h"

namespace host {

// Drops the queued messages and the timers of a window being destroyed.
void ForgetWindow(HWND window);
// Empties the queue, forgets a posted quit and every timer (tests).
void ResetMessageQueue();

// Turns what the person did at the screen into input messages.
void RouteInput(const InputEvent& event);
// The window that receives every mouse message until it lets go (a
// pressed button), or 0.
void CaptureMouse(HWND window);
HWND MouseCapture();

// Queues one input message (behind other input, before paint and timers).
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a key message for the window that has the focus when it is taken.
void PostKey(UINT message, WPARAM wParam, LPARAM lParam);
// The modifier keys held with the last key, for GetKeyState.
void SetModifiers(bool shift, bool control, bool alt);

// Timer ticks dispatched so far. Each timer message taken is one moment of
// the program's pacing; the observer (the session's, host/session/pacing.h)
// is told its number, from 1. Null: nobody.
int TimerTicks();
using TickObserver = void (*)(int tick);
void SetTickObserver(TickObserver observer);

// The screen is complete for now: the presenters show it, and a requested
// picture is taken.
void ScreenSettled();

}  // namespace host

#endif
