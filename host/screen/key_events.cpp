#include "host/screen/key_events.h"

#include <cctype>

#include "win16.h"

namespace host {

InputEvent KeyEvent(int virtualKey, char character, bool shift) {
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.virtualKey = virtualKey;
    event.character = character;
    event.shift = shift;
    return event;
}

// 'a' gives key 'A' without shift, 'A' the same key with shift, and '!' key 0. The unsigned cast
// matters because the cctype functions are undefined for negative values.
InputEvent TypedCharacter(char character) {
    unsigned char u = static_cast<unsigned char>(character);
    int vk = std::isalnum(u) ? std::toupper(u) : character == ' ' ? VK_SPACE : 0;
    return KeyEvent(vk, character, std::isupper(u) != 0);
}

}  // namespace host
