#include "app/run_events.h"

static RunEventProc listener;
static LPVOID listenerContext;
static RunSharedAnswer silentSharedAnswer = RunSharedAsk;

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

void SetSharedFileAnswer(RunSharedAnswer answer)
{
    silentSharedAnswer = answer;
}

RunSharedAnswer SharedFileAnswer(void)
{
    return silentSharedAnswer;
}
