/*
 * Whole-number arithmetic for the window's first size and for the picture's place in it; it needs
 * no SDL.
 */
#include <algorithm>

#include "host/screen/desktop_window.h"

namespace host {

int StartingScale(int screenWidth, int screenHeight, int usableWidth, int usableHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 1;
    // For a 640×480 screen on 2560×1400: 1920 / 640 = 3 across, 1050 / 480 = 2 down, so the factor
    // is 2.
    int across = usableWidth * 3 / 4 / screenWidth;
    int down = usableHeight * 3 / 4 / screenHeight;
    return std::max(1, std::min(across, down));
}

WindowPlacement PlaceScreen(int screenWidth, int screenHeight, int drawableWidth, int drawableHeight) {
    WindowPlacement placement;
    if (screenWidth <= 0 || screenHeight <= 0) return placement;
    placement.scale = std::max(1, std::min(drawableWidth / screenWidth, drawableHeight / screenHeight));
    // A drawable smaller than the screen shows its top-left part.
    placement.left = std::max(0, (drawableWidth - screenWidth * placement.scale) / 2);
    // With 1000 rows at scale 2: (1000 - 960) / 2 = 20.
    placement.top = std::max(0, (drawableHeight - screenHeight * placement.scale) / 2);
    return placement;
}

}  // namespace host
