// What SDL reports of the desktop window's keyboard and mouse, as the
// person's input events: keys by the table of named keys, typed text as
// characters, the left button, the wheel, and the window's close button.
#ifndef QUARN_HOST_SCREEN_DESKTOP_WINDOW_INPUT_H
#define QUARN_HOST_SCREEN_DESKTOP_WINDOW_INPUT_H

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <vector>

#include "host/screen/desktop_window.h"

namespace host {

// How window coordinates map to screen pixels: the placement in the
// drawable area, and how many drawable pixels one window point is (more
// than one on a high-density display).
struct PointMapping {
    WindowPlacement placement;
    double pixelsPerPointX = 1, pixelsPerPointY = 1;
    int screenWidth = 640, screenHeight = 480;
};

class DesktopWindowInput {
public:
    // Adds the events one SDL event makes. `stop` is set for Ctrl+C, which
    // stops the program at once.
    void Translate(const SDL_Event& event, const PointMapping& mapping, std::vector<InputEvent>* events,
                   bool* stop);

private:
    bool dropText_ = false;    // the key just pressed with Ctrl or Alt was taken as a key
    bool buttonDown_ = false;  // the left button went down on the screen
};

}  // namespace host

#endif
