// A terminal smaller than the screen shows a part of it, a whole number of
// cells from its corner, chosen so that what the person must read or press
// is in view.
#ifndef QUARN_HOST_SCREEN_VIEWPORT_H
#define QUARN_HOST_SCREEN_VIEWPORT_H

#include <string>

namespace host {

// The smallest terminal the full screen works on, and the smallest screen
// it lays the program's dialogs out on.
constexpr int kMinimumColumns = 80;
constexpr int kMinimumRows = 24;
constexpr int kMinimumScreenWidth = 640;
constexpr int kMinimumScreenHeight = 480;

// Where along one axis a view of `view` pixels starts on a screen of
// `screen` pixels (both whole cells of `cell` pixels): it keeps `current`
// while the window [windowStart, windowEnd) is wholly in view; else it
// brings the window in, and a window longer than the view shows the focus
// [focusStart, focusEnd) with as much above it (the caption) as fits.
int ViewStart(int view, int screen, int cell, int current, int windowStart, int windowEnd, int focusStart,
              int focusEnd);

// Why a terminal cannot show the full screen ("" when it can): no usable
// TERM, or fewer cells than the minimum.
std::string FullScreenUnfit(const char* term, int columns, int rows);

}  // namespace host

#endif
