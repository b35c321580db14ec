// The program's message queue.
#ifndef QUARN_HOST_USER_MESSAGE_QUEUE_H
#define QUARN_HOST_USER_MESSAGE_QUEUE_H

#include "win16.h"

namespace host {

// Drops the queued messages of a window that is being destroyed.
void ForgetWindowMessages(HWND window);
// Empties the queue and forgets a posted quit (tests).
void ResetMessageQueue();

}  // namespace host

#endif
