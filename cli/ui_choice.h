// Which way the launcher asks the person when --ui does not say.
#ifndef QUARN_CLI_UI_CHOICE_H
#define QUARN_CLI_UI_CHOICE_H

#include "cli/options.h"

namespace cli {

struct Surroundings {
    bool list = false;            // --list prints lines
    bool inputTerminal = false;   // standard input, output and error are terminals
    bool outputTerminal = false;
    bool errorTerminal = false;
    bool display = false;         // a desktop to open a window on
    bool windowBuilt = false;     // this build has the desktop window
};

// The full-screen terminal when standard input and output are terminals; a
// desktop window when there is a display but no terminal to type into
// (started from the desktop); plain lines when standard input and error are
// terminals; else nobody. The listing keeps to the plain forms.
UiMode DefaultUi(const Surroundings& surroundings);

// This process's surroundings: its descriptors and DISPLAY or WAYLAND_DISPLAY.
Surroundings CurrentSurroundings(bool list, bool windowBuilt);

}  // namespace cli

#endif
