// The desktop window's placement of the screen and its reading of SDL's
// keyboard and mouse events (no display needed: the events are made here).
#include <gtest/gtest.h>

#include <cstring>

#include "host/screen/desktop_window_input.h"
#include "win16.h"

namespace {

using host::InputEvent;
using Kind = host::InputEvent::Kind;

// Checks both layout functions with plain numbers, including areas smaller than the screen, where
// the scale must stay 1 and the offsets 0.
TEST(DesktopWindow, StartsLargerOnlyOnALargeDisplayAndFitsWholeFactors) {
    EXPECT_EQ(host::StartingScale(640, 480, 1280, 1024), 1);
    // The height decides here: 1440 / 640 gives 2 across, but 787 / 480 gives 1 down.
    EXPECT_EQ(host::StartingScale(640, 480, 1920, 1050), 1);
    EXPECT_EQ(host::StartingScale(640, 480, 2560, 1400), 2);
    // Three quarters is 2880×1575, which holds 4 screens across and 3 down, so the smaller number
    // wins.
    EXPECT_EQ(host::StartingScale(640, 480, 3840, 2100), 3);
    EXPECT_EQ(host::StartingScale(1024, 768, 800, 600), 1) << "never below 1";

    struct Case {
        int width, height, scale, left, top;
    };
    // The 700×2000 case fits once across and four times down, so the scale is 1 with (700 - 640) /
    // 2 = 30 and (2000 - 480) / 2 = 760. At 600×400 the division gives 0, which is raised to 1,
    // and the negative offsets become 0.
    for (Case c : {Case{640, 480, 1, 0, 0}, Case{1280, 960, 2, 0, 0}, Case{1300, 960, 2, 10, 0},
                   Case{2000, 1000, 2, 360, 20}, Case{700, 2000, 1, 30, 760}, Case{600, 400, 1, 0, 0}}) {
        host::WindowPlacement placement = host::PlaceScreen(640, 480, c.width, c.height);
        EXPECT_EQ(placement.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(placement.left, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(placement.top, c.top) << c.width << "x" << c.height;
    }
}

// Makes a key press by itself; the text SDL would send after it has to be added with Text.
SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event;
    // SDL_Event is a union, so it is zeroed whole before the fields of one kind are set.
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event Text(const char* utf8) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_TEXTINPUT;
    // Copying one byte less than the array holds leaves the last zero in place, so longer text is
    // cut but still terminated.
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

// Each key press as SDL reports it: the key, then the text it typed if any.
std::vector<InputEvent> Press(const std::vector<SDL_Event>& sdlEvents, bool* stop = nullptr) {
    // A new translator for each call keeps the flags of one case out of the next. The default
    // mapping is enough for keys, which do not use it.
    host::DesktopWindowInput input;
    host::PointMapping mapping;
    std::vector<InputEvent> events;
    // Translate writes through its stop pointer on Ctrl+C, so it gets a local even when the caller
    // passes none.
    bool stopped = false;
    for (const SDL_Event& event : sdlEvents) input.Translate(event, mapping, &events, &stopped);
    if (stop != nullptr) *stop = stopped;
    return events;
}

// Runs each press through a new translator and compares the single event that comes out, modifiers
// included.
TEST(DesktopWindow, KeysMeanWhatTheTerminalsSequencesMean) {
    struct Case {
        std::vector<SDL_Event> sdl;
        int key;
        char character;
        bool shift, control, alt;
    };
    // Named keys need no text event. Space, letters and the period are reported from their text,
    // so the shift expected with a capital Y comes from the character and not from the key's
    // modifiers. Alt+N is followed by text that must be swallowed, or two events would come out;
    // the right Alt with Q must give the typed @ and no alt.
    const Case cases[] = {
        {{KeyDown(SDLK_TAB)}, VK_TAB, '\t', false, false, false},
        {{KeyDown(SDLK_TAB, KMOD_LSHIFT)}, VK_TAB, '\t', true, false, false},
        {{KeyDown(SDLK_RETURN)}, VK_RETURN, '\r', false, false, false},
        {{KeyDown(SDLK_KP_ENTER)}, VK_RETURN, '\r', false, false, false},
        {{KeyDown(SDLK_ESCAPE)}, VK_ESCAPE, 0x1B, false, false, false},
        {{KeyDown(SDLK_SPACE), Text(" ")}, VK_SPACE, ' ', false, false, false},
        {{KeyDown(SDLK_BACKSPACE)}, VK_BACK, '\b', false, false, false},
        {{KeyDown(SDLK_DELETE)}, VK_DELETE, 0, false, false, false},
        {{KeyDown(SDLK_UP)}, VK_UP, 0, false, false, false},
        {{KeyDown(SDLK_DOWN)}, VK_DOWN, 0, false, false, false},
        {{KeyDown(SDLK_LEFT)}, VK_LEFT, 0, false, false, false},
        {{KeyDown(SDLK_RIGHT)}, VK_RIGHT, 0, false, false, false},
        {{KeyDown(SDLK_PAGEUP)}, VK_PRIOR, 0, false, false, false},
        {{KeyDown(SDLK_PAGEDOWN)}, VK_NEXT, 0, false, false, false},
        {{KeyDown(SDLK_HOME)}, VK_HOME, 0, false, false, false},
        {{KeyDown(SDLK_END, KMOD_LSHIFT)}, VK_END, 0, true, false, false},
        {{KeyDown(SDLK_F4, KMOD_LALT)}, VK_F4, 0, false, false, true},
        {{KeyDown(SDLK_y), Text("y")}, 'Y', 'y', false, false, false},
        {{KeyDown(SDLK_y, KMOD_LSHIFT), Text("Y")}, 'Y', 'Y', true, false, false},
        {{KeyDown(SDLK_PERIOD), Text(".")}, 0, '.', false, false, false},
        {{KeyDown(SDLK_e), Text("\xc3\xa9")}, 0, '\xe9', false, false, false},
        {{KeyDown(SDLK_a, KMOD_LCTRL)}, 'A', 0, false, true, false},
        {{KeyDown(SDLK_n, KMOD_LALT), Text("n")}, 'N', 0, false, false, true},
        {{KeyDown(SDLK_q, KMOD_RALT), Text("@")}, 0, '@', false, false, false},
    };
    for (const Case& c : cases) {
        std::vector<InputEvent> events = Press(c.sdl);
        // Stops the test before events[0] is read from an empty list, and also catches a press
        // reported twice, as key and as text.
        ASSERT_EQ(events.size(), 1u) << "key " << c.key << " character " << int(c.character);
        EXPECT_EQ(events[0].kind, Kind::Key);
        EXPECT_EQ(events[0].virtualKey, c.key) << int(c.character);
        EXPECT_EQ(events[0].character, c.character) << c.key;
        EXPECT_EQ(events[0].shift, c.shift) << c.key;
        EXPECT_EQ(events[0].control, c.control) << c.key;
        EXPECT_EQ(events[0].alt, c.alt) << c.key;
    }
    // A key that only selects a layout level types nothing by itself; Ctrl+C stops.
    EXPECT_TRUE(Press({KeyDown(SDLK_LSHIFT, KMOD_LSHIFT)}).empty());
    bool stop = false;
    // Ctrl+C sets the stop flag and adds no event, so it is not seen as a key as well.
    EXPECT_TRUE(Press({KeyDown(SDLK_c, KMOD_LCTRL)}, &stop).empty());
    EXPECT_TRUE(stop);
}

// Serves for press and release alike, as both use the same fields of the event.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// No button state is filled in: the translator goes by the press it saw earlier, not by what the
// motion event says.
SDL_Event Motion(int x, int y) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Sets the pointer position inside the wheel event, since that is where the translator reads it.
SDL_Event Wheel(int notches, int x, int y, bool flipped = false) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

// Sends one run of events through one translator, so the order counts: the release and the move at
// the start must find no press held, and the later ones must.
TEST(DesktopWindow, TheMouseFindsScreenPixelsThroughScaleBarsAndDensity) {
    // A 640×480 screen twice as large in a 1400×1000 drawable: 60 and 20
    // pixels of bar; the display has two pixels to the point.
    host::PointMapping mapping;
    mapping.placement = host::PlaceScreen(640, 480, 1400, 1000);
    // Window point 200, 100 is therefore drawable pixel 400, 200.
    mapping.pixelsPerPointX = mapping.pixelsPerPointY = 2;
    host::DesktopWindowInput input;
    std::vector<InputEvent> events;
    bool stop = false;
    for (const SDL_Event& event :
         {Button(SDL_MOUSEBUTTONDOWN, 10, 10),              // on the bar: nothing
          Button(SDL_MOUSEBUTTONUP, 10, 10),                // no press went down: nothing
          Motion(40, 40),                                   // no button held: nothing
          Button(SDL_MOUSEBUTTONDOWN, 200, 100, SDL_BUTTON_RIGHT),  // only the left button
          Button(SDL_MOUSEBUTTONDOWN, 200, 100),            // pixel (400-60)/2, (200-20)/2
          Motion(210, 110), Motion(220, 120),               // one move, the last
          Button(SDL_MOUSEBUTTONUP, 0, 0),                  // let go off the screen: at its edge
          Wheel(1, 200, 100), Wheel(-2, 200, 100), Wheel(1, 200, 100, true), Wheel(1, 5, 5)})
        input.Translate(event, mapping, &events, &stop);

    struct Expected {
        Kind kind;
        int x, y;
    };
    // The last move is (440 - 60) / 2 = 190 and (240 - 20) / 2 = 110. The release at 0, 0 falls on
    // the bars and is moved to the screen's corner. Two notches down make two events, the flipped
    // notch makes the third, and the wheel at 5, 5 is on the bars and adds none.
    const Expected expected[] = {{Kind::MouseDown, 170, 90}, {Kind::MouseMove, 190, 110}, {Kind::MouseUp, 0, 0},
                                 {Kind::WheelUp, 170, 90},   {Kind::WheelDown, 170, 90},  {Kind::WheelDown, 170, 90},
                                 {Kind::WheelDown, 170, 90}};
    // The sizes must agree before the loop, which indexes both lists by the same number.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); i++) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].x, expected[i].x) << i;
        EXPECT_EQ(events[i].y, expected[i].y) << i;
    }
}

// The close button arrives as a window event with its own subtype, and must come out as one Close
// event for the program to act on, without setting stop.
TEST(DesktopWindow, ClosingTheWindowIsAnEvent) {
    SDL_Event close;
    std::memset(&close, 0, sizeof(close));
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    std::vector<InputEvent> events = Press({close});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Close);
}

}  // namespace
