/*
 * Keeps one listener with its context and calls it directly, before PublishRunEvent returns.
 */
#include "app/run_events.h"

static RunEventProc listener;
static LPVOID listenerContext;

void SetRunEventProc(RunEventProc proc, LPVOID context)
{
    listener = proc;
    listenerContext = context;
}

void PublishRunEvent(const RunEvent* event)
{
    if (listener != NULL)
        listener(event, listenerContext);
}
