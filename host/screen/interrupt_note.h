// What a run stopped by a signal (Ctrl+C, a kill) says on standard error as
// it ends: what happened and how to go on. The launcher words it; the
// screens' signal handlers say it once they have given the terminal back.
#ifndef QUARN_HOST_SCREEN_INTERRUPT_NOTE_H
#define QUARN_HOST_SCREEN_INTERRUPT_NOTE_H

#include <string>

namespace host {

// The note, one or more lines; empty says nothing.
void SetInterruptNote(const std::string& note);

// Writes the note to standard error; safe in a signal handler.
void SayInterruptNote();

// True for the signals a person sends to stop a run: SIGINT, SIGTERM, SIGHUP.
bool IsStopSignal(int signal);

// SIGINT, SIGTERM and SIGHUP say the note, then end the process as they
// would have.
void SayInterruptNoteOnStopSignals();

}  // namespace host

#endif
