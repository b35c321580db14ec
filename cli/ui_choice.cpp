/*
 * Picks how to ask the person: CurrentSurroundings gathers the facts, and DefaultUi decides from
 * them alone, so it can be tested without a terminal.
 */
#include "cli/ui_choice.h"

#include <unistd.h>

#include <cstdlib>

namespace cli {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset.
    return value != nullptr && *value != '\0';
}

}  // namespace

UiMode DefaultUi(const Surroundings& s) {
    if (!s.list && s.inputTerminal && s.outputTerminal) return UiMode::Terminal;
    if (!s.list && !s.inputTerminal && s.display && s.windowBuilt) return UiMode::Window;
    // Reached by the listing, and by a run whose output is piped: here only input and error need
    // to be terminals.
    if (s.inputTerminal && s.errorTerminal) return UiMode::Plain;
    return UiMode::None;
}

Surroundings CurrentSurroundings(bool list, bool windowBuilt) {
    Surroundings s;
    s.list = list;
    s.inputTerminal = isatty(STDIN_FILENO) != 0;
    s.outputTerminal = isatty(STDOUT_FILENO) != 0;
    s.errorTerminal = isatty(STDERR_FILENO) != 0;
    s.display = Set("DISPLAY") || Set("WAYLAND_DISPLAY");
    s.windowBuilt = windowBuilt;
    return s;
}

}  // namespace cli
