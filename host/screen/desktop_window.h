// The desktop window presenter: the framebuffer in one window on the Linux
// desktop (X11 or Wayland, through SDL2), with the keyboard and the mouse as
// input. The window opens once the program has painted something, keeps the
// framebuffer's size and shows it scaled by a whole factor: larger on a large
// display, and as large as fits (with black bars) when the person resizes it.
// Its title is the main window's caption; closing it is a click on the main
// window's close box.
#ifndef QUARN_HOST_SCREEN_DESKTOP_WINDOW_H
#define QUARN_HOST_SCREEN_DESKTOP_WINDOW_H

#include <memory>
#include <string>

#include "host/screen/person.h"

namespace host {

// False when this build has no desktop window (SDL2 was missing).
bool DesktopWindowAvailable();

// A person at a desktop window; `title` shows until the main window has a
// caption. Null with a message in `error` when there is no display to open
// it on, or no desktop window in this build.
std::unique_ptr<Person> MakeDesktopWindowPerson(const std::string& title, std::string* error);

// Shows a message in a box of its own on the desktop, and waits until it is
// closed; nothing when there is no desktop window to be had.
void ShowDesktopMessage(const std::string& text);

// Where the framebuffer goes in the window's drawable area: a whole scale
// factor, and the top-left corner of the scaled picture (the rest is black).
struct WindowPlacement {
    int scale = 1;
    int left = 0, top = 0;
};

// The factor a new window starts with: the largest that keeps the window
// within three quarters of the display's usable area, and at least 1.
int StartingScale(int screenWidth, int screenHeight, int usableWidth, int usableHeight);
// The largest factor that fits the drawable area (at least 1), centred.
WindowPlacement PlaceScreen(int screenWidth, int screenHeight, int drawableWidth, int drawableHeight);

}  // namespace host

#endif
