/*
 * Stores a text in a fixed buffer and writes it to standard error when a stop signal ends the
 * process. The handler then gives the signal back its default action and raises it again, so the
 * process still ends by that signal.
 */
#include "host/screen/interrupt_note.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// Kept in a fixed buffer, which a signal handler may read.
char note[2048];
volatile sig_atomic_t noteLength = 0;

void OnStopSignal(int signal) {
    SayInterruptNote();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void SetInterruptNote(const std::string& text) {
    // Zero hides the note while the buffer changes, so a signal arriving midway says nothing
    // instead of half a text.
    noteLength = 0;
    // A text of 3000 bytes is cut to 2047.
    const size_t length = std::min(text.size(), sizeof(note) - 1);
    std::memcpy(note, text.data(), length);
    note[length] = '\0';
    noteLength = static_cast<sig_atomic_t>(length);
}

void SayInterruptNote() {
    const sig_atomic_t length = noteLength;
    if (length <= 0) return;
    ssize_t ignored = write(STDERR_FILENO, "\n", 1);
    ignored = write(STDERR_FILENO, note, static_cast<size_t>(length));
    (void)ignored;
}

bool IsStopSignal(int signal) { return signal == SIGINT || signal == SIGTERM || signal == SIGHUP; }

void SayInterruptNoteOnStopSignals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace host
