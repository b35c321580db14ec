/*
 * Works out which part of the screen a small terminal shows, and words the reason when a terminal
 * cannot be used at all.
 */
#include "host/screen/viewport.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// Division truncates towards zero, so negative pixels are shifted first: with cells of 8, -1 gives
// -1, not 0.
int FloorCells(int pixels, int cell) { return (pixels >= 0 ? pixels : pixels - cell + 1) / cell; }
int CeilCells(int pixels, int cell) { return FloorCells(pixels + cell - 1, cell); }

}  // namespace

int ViewStart(int view, int screen, int cell, int current, int windowStart, int windowEnd, int focusStart,
              int focusEnd) {
    int last = std::max(screen - view, 0);
    int start = current;
    if (windowEnd - windowStart <= view) {
        if (windowStart < start) start = FloorCells(windowStart, cell) * cell;
        // Rounding up keeps the window's last pixels in view: an end at 500 in a view of 384 with
        // cells of 16 needs 116, so the view starts at 128.
        if (windowEnd > start + view) start = CeilCells(windowEnd - view, cell) * cell;
    } else {
        // As high as the focus allows: its end at the view's end at most.
        start = std::max(FloorCells(windowStart, cell), CeilCells(focusEnd - view, cell)) * cell;
        if (focusStart < start) start = FloorCells(focusStart, cell) * cell;
    }
    // A view at least as long as the screen has last = 0 and starts at 0.
    return std::clamp(start, 0, last);
}

std::string FullScreenUnfit(const char* term, int columns, int rows) {
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0 || std::strcmp(term, "unknown") == 0)
        return std::string("the terminal (TERM=") + (term != nullptr ? term : "") +
               ") cannot show the full screen";
    if (columns < kMinimumColumns || rows < kMinimumRows)
        return "the terminal is " + std::to_string(columns) + "\xc3\x97" + std::to_string(rows) +
               "; Quarn Uninstall needs at least " + std::to_string(kMinimumColumns) + "\xc3\x97" +
               std::to_string(kMinimumRows);
    return "";
}

}  // namespace host
