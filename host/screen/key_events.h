// The key events both full-screen presenters make, so that a key means the
// same to the window manager whichever screen it was pressed at.
#ifndef QUARN_HOST_SCREEN_KEY_EVENTS_H
#define QUARN_HOST_SCREEN_KEY_EVENTS_H

#include "host/screen/person.h"

namespace host {

InputEvent KeyEvent(int virtualKey, char character = 0, bool shift = false);

// A typed character (ANSI). A letter or digit is its own virtual key, as on
// the host, and a space is VK_SPACE; other printable characters come as
// characters only, since their codes would read as the keys that share them
// ('.' is Delete, '(' is Down).
InputEvent TypedCharacter(char character);

}  // namespace host

#endif
