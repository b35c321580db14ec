// The full-screen terminal presenter: the framebuffer on the terminal's
// alternate screen in 24-bit colour, one cell per 8×16 pixels, with the
// keyboard and the mouse (SGR reports) as input. The screen takes the
// terminal's size and follows it when it changes, but is never smaller than
// 640×480: a smaller terminal shows the part of it that holds the active
// window (and, for a window taller or wider than the terminal, its focused
// control). The alternate screen is taken when a window first shows. The terminal is given back
// as it was when the person is let go, at exit, and on a signal or a crash.
#ifndef QUARN_HOST_SCREEN_TERMINAL_H
#define QUARN_HOST_SCREEN_TERMINAL_H

#include <memory>
#include <string>
#include <vector>

#include "host/screen/framebuffer.h"
#include "host/screen/person.h"

namespace host {

// The characters the terminal shows in a row of cells, from one column to
// another (both included); cells without a character read as spaces.
std::string TerminalRowText(const Framebuffer& screen, int row, int firstColumn, int lastColumn);

// The screen row a terminal whose view starts at pixel row `viewTop` shows
// on its top row instead of its own, to keep the window's caption in view:
// the caption's row while the window's top is above the view, else -1.
int TerminalPinnedRow(const Framebuffer& screen, int windowLeft, int windowTop, int windowRight, int viewTop);

// The screen row each of a terminal's `rows` rows shows, its view starting
// at pixel row `viewTop`: the view's rows, the top one pinned to the
// window's caption as above; but a window taller than the terminal by no
// more rows than repeat the row above them shows whole, from its caption to
// its foot, those rows left out.
std::vector<int> TerminalShownRows(const Framebuffer& screen, int windowLeft, int windowTop, int windowRight,
                                   int windowBottom, int viewTop, int rows);

// Whether the terminal shows the character of a cell in reverse (its
// colours swapped): the cells inside the focus mark.
bool TerminalShowsReversed(const Framebuffer& screen, int column, int row);

// Why the terminal of this descriptor cannot show the full screen (TERM
// unset or dumb, fewer than 80×24 cells), or "" when it can.
std::string TerminalUnfit(int outFd);

// A person at the terminal of these descriptors (both must be terminals);
// null with a message in `error` when the terminal cannot be set up.
std::unique_ptr<Person> MakeTerminalPerson(int inFd, int outFd, std::string* error);

// The parser of what the terminal sends, exposed for tests: bytes in,
// events out; an incomplete sequence stays for the next call (`flush`
// treats a lone ESC as the Escape key).
class TerminalInput {
public:
    std::vector<InputEvent> Feed(const std::string& bytes, bool flush);

private:
    std::string pending_;
};

}  // namespace host

#endif
