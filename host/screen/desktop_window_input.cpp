/*
 * Turns one SDL event at a time into input events appended to the caller's list. A key press and
 * the text it types arrive as separate SDL events, so a press already reported as a key sets a
 * flag that swallows the text behind it. Mouse points pass through the density, the bars and the
 * scale to become screen pixels. A second flag remembers that a left press landed on the screen,
 * and moves and the release count only while it is set. Both flags live in the translator, so one
 * object must see a window's events in order.
 */
#include "host/screen/desktop_window_input.h"

#include <algorithm>
#include <cctype>

#include "host/screen/ansi_text.h"
#include "host/screen/key_events.h"
#include "win16.h"

namespace host {

namespace {

// The keys that type no text; each means what its terminal sequence means.
struct NamedKey {
    SDL_Keycode key;
    int virtualKey;
    char character;
};
// A key found here is reported at key down without waiting for text; 0 stands for no character.
constexpr NamedKey kNamedKeys[] = {
    {SDLK_RETURN, VK_RETURN, '\r'}, {SDLK_KP_ENTER, VK_RETURN, '\r'}, {SDLK_TAB, VK_TAB, '\t'},
    {SDLK_ESCAPE, VK_ESCAPE, 0x1B}, {SDLK_BACKSPACE, VK_BACK, '\b'},  {SDLK_DELETE, VK_DELETE, 0},
    {SDLK_UP, VK_UP, 0},            {SDLK_DOWN, VK_DOWN, 0},          {SDLK_LEFT, VK_LEFT, 0},
    {SDLK_RIGHT, VK_RIGHT, 0},      {SDLK_HOME, VK_HOME, 0},          {SDLK_END, VK_END, 0},
    {SDLK_PAGEUP, VK_PRIOR, 0},     {SDLK_PAGEDOWN, VK_NEXT, 0},      {SDLK_F4, VK_F4, 0},
};

// A window point as a screen pixel; false when it lies outside the screen
// (the point is then moved to its nearest edge).
bool ToScreen(const PointMapping& mapping, int windowX, int windowY, int* x, int* y) {
    const WindowPlacement& placement = mapping.placement;
    // With 2 pixels to the point, a bar of 60 and scale 2, window x 200 becomes 400 - 60 = 340,
    // then screen pixel 170.
    int px = static_cast<int>(windowX * mapping.pixelsPerPointX) - placement.left;
    int py = static_cast<int>(windowY * mapping.pixelsPerPointY) - placement.top;
    // Division rounds toward zero, so -1 / 2 would give 0 and count as inside; anything negative
    // becomes -1 instead.
    px = px >= 0 ? px / placement.scale : -1;
    py = py >= 0 ? py / placement.scale : -1;
    bool inside = px >= 0 && py >= 0 && px < mapping.screenWidth && py < mapping.screenHeight;
    *x = std::clamp(px, 0, mapping.screenWidth - 1);
    *y = std::clamp(py, 0, mapping.screenHeight - 1);
    return inside;
}

InputEvent Mouse(InputEvent::Kind kind, int x, int y) {
    InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

// A shift the event already carries is kept, while control and alt are overwritten.
void SetModifiers(InputEvent* event, Uint16 mod) {
    event->shift = event->shift || (mod & KMOD_SHIFT) != 0;
    event->control = (mod & KMOD_CTRL) != 0;
    event->alt = (mod & KMOD_ALT) != 0;
}

}  // namespace

void DesktopWindowInput::Translate(const SDL_Event& event, const PointMapping& mapping,
                                   std::vector<InputEvent>* events, bool* stop) {
    switch (event.type) {
    case SDL_KEYDOWN: {
        // A flag left by a shortcut that typed no text must not swallow this key's text.
        dropText_ = false;
        SDL_Keycode key = event.key.keysym.sym;
        Uint16 mod = event.key.keysym.mod;
        for (const NamedKey& named : kNamedKeys) {
            if (named.key != key) continue;
            InputEvent typed = KeyEvent(named.virtualKey, named.character);
            SetModifiers(&typed, mod);
            events->push_back(typed);
            return;
        }
        // With Ctrl or the left Alt a character key is a key, not text; with
        // AltGr (the right Alt, or Ctrl and Alt together) it types its text.
        bool control = (mod & KMOD_CTRL) != 0, alt = (mod & KMOD_LALT) != 0;
        // Equal flags mean neither or both are held, and then the text event reports the
        // character. The range keeps the cast to char below lossless.
        if (control == alt || (mod & KMOD_MODE) != 0 || key <= 0x20 || key >= 0x7F) return;
        if (control && key == SDLK_c) {
            *stop = true;
            return;
        }
        dropText_ = true;
        InputEvent typed = TypedCharacter(static_cast<char>(key));
        typed.character = 0;
        SetModifiers(&typed, mod);
        events->push_back(typed);
        return;
    }
    case SDL_TEXTINPUT:
        if (dropText_) {
            dropText_ = false;
            return;
        }
        // The unsigned cast matters where char is signed: 0xE9 would be negative there and be
        // dropped as a control code.
        for (char character : Utf8ToAnsi(event.text.text)) {
            if (static_cast<unsigned char>(character) >= 0x20) events->push_back(TypedCharacter(character));
        }
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT) return;
        int x = 0, y = 0;
        bool inside = ToScreen(mapping, event.button.x, event.button.y, &x, &y);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            // A press on the black bars around the screen touches nothing.
            if (!inside) return;
            buttonDown_ = true;
            events->push_back(Mouse(InputEvent::Kind::MouseDown, x, y));
        } else if (buttonDown_) {
            // The point is already clamped, so a release off the screen still ends the press.
            buttonDown_ = false;
            events->push_back(Mouse(InputEvent::Kind::MouseUp, x, y));
        }
        return;
    }
    case SDL_MOUSEMOTION: {
        // As the terminal reports it: only while the button is held.
        if (!buttonDown_) return;
        int x = 0, y = 0;
        ToScreen(mapping, event.motion.x, event.motion.y, &x, &y);
        // Only a move at the end of the list is replaced, so presses and releases keep their
        // place.
        if (!events->empty() && events->back().kind == InputEvent::Kind::MouseMove) events->pop_back();
        events->push_back(Mouse(InputEvent::Kind::MouseMove, x, y));
        return;
    }
    case SDL_MOUSEWHEEL: {
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        int x = 0, y = 0;
        if (notches == 0 || !ToScreen(mapping, event.wheel.mouseX, event.wheel.mouseY, &x, &y)) return;
        InputEvent::Kind kind = notches > 0 ? InputEvent::Kind::WheelUp : InputEvent::Kind::WheelDown;
        // One SDL event makes at most ten wheel events, however large its count.
        for (int i = 0; i < std::min(std::abs(notches), 10); i++) events->push_back(Mouse(kind, x, y));
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            InputEvent close;
            close.kind = InputEvent::Kind::Close;
            events->push_back(close);
        }
        return;
    default:
        return;
    }
}

}  // namespace host
