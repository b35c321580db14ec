// Text a log supplies (a title, a path) reaches the terminal through the
// launcher's standard output and error; a control character in it must not
// move the cursor, retitle the window or clear the screen.
#ifndef QUARN_CLI_TERMINAL_GUARD_H
#define QUARN_CLI_TERMINAL_GUARD_H

#include <cstdio>
#include <string>

namespace cli {

// `text` with each control character but line feed and tab shown as '?'.
std::string ShowableOnTerminal(const std::string& text);

// A stream that writes to the descriptor `fd` through ShowableOnTerminal,
// unbuffered; null when it cannot be made.
std::FILE* GuardedStream(int fd);

// Puts standard output and standard error behind such a stream where they
// are terminals; pipes and files get the bytes as they are.
void GuardTerminalStreams();

}  // namespace cli

#endif
