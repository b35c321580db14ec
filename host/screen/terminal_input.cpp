/*
 * Turns the raw bytes a terminal sends into key, mouse and wheel events. Each call adds its bytes
 * to those left over from the last, walks them from the front and removes what it has used, so a
 * sequence split between two reads is decoded once its end arrives. Plain bytes map directly to
 * events. Escape sequences are cut into parameters and a final letter, and go to the mouse decoder
 * or the key decoder.
 */
#include <string>
#include <vector>

#include "host/screen/framebuffer.h"
#include "host/screen/key_events.h"
#include "host/screen/terminal.h"
#include "win16.h"

namespace host {

namespace {

// CSI final letters and "~" numbers.
bool CsiKey(const std::string& parameters, char final, InputEvent* event) {
    // The modifier is sent as one more than a set of bits: 1 Shift, 2 Alt, 4 Control. Without a
    // semicolon it stays 1, meaning none; "1;5" gives 5, so 5 - 1 = 4 is Control.
    int modifier = 1;
    size_t semicolon = parameters.find(';');
    if (semicolon != std::string::npos) modifier = std::atoi(parameters.c_str() + semicolon + 1);
    int number = std::atoi(parameters.c_str());
    int vk = 0;
    switch (final) {
    case 'A': vk = VK_UP; break;
    case 'B': vk = VK_DOWN; break;
    case 'C': vk = VK_RIGHT; break;
    case 'D': vk = VK_LEFT; break;
    case 'H': vk = VK_HOME; break;
    case 'F': vk = VK_END; break;
    // Back tab has its own final letter, so it returns here and takes no modifier from the
    // parameters.
    case 'Z': *event = KeyEvent(VK_TAB, '\t', true); return true;
    case 'S': vk = VK_F4; break;
    case '~':
        switch (number) {
        case 1: case 7: vk = VK_HOME; break;
        case 3: vk = VK_DELETE; break;
        case 4: case 8: vk = VK_END; break;
        case 5: vk = VK_PRIOR; break;
        case 6: vk = VK_NEXT; break;
        case 14: vk = VK_F4; break;
        default: return false;
        }
        break;
    default:
        return false;
    }
    *event = KeyEvent(vk);
    event->shift = ((modifier - 1) & 1) != 0;
    event->alt = ((modifier - 1) & 2) != 0;
    event->control = ((modifier - 1) & 4) != 0;
    return true;
}

// Decodes the SGR form, "<button;column;row" with M for a press and m for a release. False means
// the report yields no event, though its bytes are still used up.
bool Mouse(const std::string& parameters, char final, InputEvent* event) {
    int button = 0, column = 0, row = 0;
    if (std::sscanf(parameters.c_str(), "<%d;%d;%d", &button, &column, &row) != 3) return false;
    // Cells count from 1, and the event points at the middle of the cell: with 8×16 cells, column
    // 10 and row 3 give x = 76 and y = 40.
    event->x = (column - 1) * kCellWidth + kCellWidth / 2;
    event->y = (row - 1) * kCellHeight + kCellHeight / 2;
    // The wheel must be tested before the button bits below, since 65 & 3 is 1 and would be turned
    // away as another button.
    if (button == 64 || button == 65) {
        event->kind = button == 64 ? InputEvent::Kind::WheelUp : InputEvent::Kind::WheelDown;
        return final == 'M';
    }
    if ((button & 3) != 0) return false;  // only the left button
    // Bit 32 marks motion: 32 is a drag with the left button, while 35, motion with no button, was
    // refused above.
    event->kind = (button & 32) != 0 ? InputEvent::Kind::MouseMove
                  : final == 'M'     ? InputEvent::Kind::MouseDown
                                     : InputEvent::Kind::MouseUp;
    return true;
}

// Longer than any key or mouse report ("\x1b[<64;65535;65535M" is 20).
constexpr size_t kLongestSequence = 32;

}  // namespace

std::vector<InputEvent> TerminalInput::Feed(const std::string& bytes, bool flush) {
    pending_ += bytes;
    std::vector<InputEvent> events;
    size_t i = 0;
    while (i < pending_.size()) {
        unsigned char c = static_cast<unsigned char>(pending_[i]);
        if (c != 0x1B) {
            if (c == '\r' || c == '\n') events.push_back(KeyEvent(VK_RETURN, '\r'));
            else if (c == '\t') events.push_back(KeyEvent(VK_TAB, '\t'));
            else if (c == 0x7F || c == 0x08) events.push_back(KeyEvent(VK_BACK, '\b'));
            else if (c >= 0x20) events.push_back(TypedCharacter(static_cast<char>(c)));
            // Control bytes with no case above are used up without an event.
            i++;
            continue;
        }
        // An ESC at the very end may be the Escape key or the start of a sequence, so it waits
        // unless the caller flushes.
        if (i + 1 >= pending_.size()) {
            if (!flush) break;
            events.push_back(KeyEvent(VK_ESCAPE, 0x1B));
            i++;
            continue;
        }
        char next = pending_[i + 1];
        if (next == '[' || next == 'O') {
            // Parameters run up to the first byte from 0x40 to 0x7E, which ends the sequence.
            size_t end = i + 2;
            while (end < pending_.size() && !(pending_[end] >= 0x40 && pending_[end] <= 0x7E)) end++;
            if (end >= pending_.size()) {
                // The rest of the sequence is still on its way (a terminal
                // may hand over a mouse report in two reads): wait for it
                // rather than take its tail for typed keys. Only a run
                // longer than any report is dropped.
                if (end - i <= kLongestSequence) break;
                i = pending_.size();
                continue;
            }
            std::string parameters = pending_.substr(i + 2, end - i - 2);
            char final = pending_[end];
            InputEvent event;
            bool known = next == '[' && !parameters.empty() && parameters[0] == '<' ? Mouse(parameters, final, &event)
                                                                                     : CsiKey(parameters, final, &event);
            if (next == 'O' && final == 'S') event = KeyEvent(VK_F4), known = true;
            if (known) events.push_back(event);
            i = end + 1;
            continue;
        }
        // The first ESC is the Escape key; the second stays, as it may start a sequence of its
        // own.
        if (next == 0x1B) {
            events.push_back(KeyEvent(VK_ESCAPE, 0x1B));
            i++;
            continue;
        }
        // ESC and a character: the character with Alt.
        InputEvent event = TypedCharacter(next);
        event.alt = true;
        event.character = 0;
        events.push_back(event);
        i += 2;
    }
    // Only the used bytes go; an unfinished sequence moves to the front for the next call.
    pending_.erase(0, i);
    return events;
}

}  // namespace host
