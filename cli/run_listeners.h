// The program takes one listener of its run events (app/run_events.h); the
// launcher has several (the report, the journal, the log's explanation):
// each is handed every event, in the order they were added.
#ifndef QUARN_CLI_RUN_LISTENERS_H
#define QUARN_CLI_RUN_LISTENERS_H

#include "app/run_events.h"

namespace cli {

void AddRunEventListener(RunEventProc listener, LPVOID context);
void RemoveRunEventListener(RunEventProc listener);

}  // namespace cli

#endif
