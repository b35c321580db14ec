#include "host/screen/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/screen/ansi_text.h"
#include "host/screen/framebuffer.h"
#include "host/screen/interrupt_note.h"
#include "host/screen/snapshot.h"
#include "host/screen/trace.h"
#include "host/screen/viewport.h"
#include "host/user/message_queue.h"

namespace host {

namespace {

constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[2J";
// Leaving, the alternate screen is cleared first, so that a terminal that
// copies it onto the normal screen (some do after a resize) copies nothing.
constexpr char kLeave[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[2J\x1b[?25h\x1b[?1049l";

// What must be undone, kept where a signal handler can reach it.
struct SavedTerminal {
    volatile sig_atomic_t active = 0;
    int inFd = -1;
    int outFd = -1;
    struct termios mode;
};
SavedTerminal saved;
volatile sig_atomic_t resized = 0;
int wakeup[2] = {-1, -1};

// Writes all of `size` bytes, going on after a signal (a resize) cut a
// write short: a sequence cut in two would leave the terminal in a mode, or
// half a character on the screen. Safe in a signal handler.
void WriteWhole(int fd, const char* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t wrote = write(fd, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        done += static_cast<size_t>(wrote);
    }
}

void RestoreTerminal() {
    if (!saved.active) return;
    saved.active = 0;
    WriteWhole(saved.outFd, kLeave, sizeof(kLeave) - 1);
    tcsetattr(saved.inFd, TCSAFLUSH, &saved.mode);
}

void OnFatalSignal(int signal) {
    RestoreTerminal();
    if (IsStopSignal(signal)) SayInterruptNote();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void OnResize(int) {
    resized = 1;
    if (wakeup[1] >= 0) {
        ssize_t ignored = write(wakeup[1], "r", 1);
        (void)ignored;
    }
}

const int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void InstallHandlers() {
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
}

void RemoveHandlers() {
    for (int signal : kFatalSignals) ::signal(signal, SIG_DFL);
    ::signal(SIGWINCH, SIG_DFL);
    SayInterruptNoteOnStopSignals();
}

// The colour most pixels of a block have.
Colour Dominant(const Framebuffer& screen, int left, int top, int width, int height) {
    Colour colours[kCellWidth * kCellHeight];
    int counts[kCellWidth * kCellHeight];
    int kinds = 0;
    for (int y = top; y < top + height; y++) {
        for (int x = left; x < left + width; x++) {
            Colour c = screen.Pixel(x, y);
            int k = 0;
            while (k < kinds && colours[k] != c) k++;
            if (k == kinds) {
                colours[kinds] = c;
                counts[kinds++] = 0;
            }
            counts[k]++;
        }
    }
    int best = 0;
    for (int k = 1; k < kinds; k++) {
        if (counts[k] > counts[best]) best = k;
    }
    return kinds == 0 ? 0 : colours[best];
}

struct Cell {
    std::string text;  // UTF-8
    Colour foreground = 0;
    Colour background = 0;
    bool operator==(const Cell& other) const = default;
};

constexpr char kUpperHalfBlock[] = "\xe2\x96\x80";
constexpr Colour kNoteForeground = 0xFFFFFF;

bool InFocusMark(const Framebuffer& screen, int column, int row) {
    const PixelRect& mark = screen.focusMark();
    const int x = column * kCellWidth + kCellWidth / 2, y = row * kCellHeight + kCellHeight / 2;
    return !mark.Empty() && x >= mark.left && x < mark.right && y >= mark.top && y < mark.bottom;
}

Cell CellOf(const Framebuffer& screen, int column, int row) {
    Cell cell;
    if (const Glyph* glyph = screen.GlyphAt(column, row)) {
        cell.text = AnsiToUtf8(static_cast<unsigned char>(glyph->character));
        cell.foreground = glyph->foreground;
        cell.background = glyph->background;
        // The dotted focus mark is too thin for a cell: the characters it
        // surrounds show in reverse instead.
        if (InFocusMark(screen, column, row)) std::swap(cell.foreground, cell.background);
        return cell;
    }
    // Without a character, the upper half block shows the top and the bottom
    // half of the cell in their own colours.
    int x = column * kCellWidth, y = row * kCellHeight;
    cell.foreground = Dominant(screen, x, y, kCellWidth, kCellHeight / 2);
    cell.background = Dominant(screen, x, y + kCellHeight / 2, kCellWidth, kCellHeight / 2);
    cell.text = cell.foreground == cell.background ? " " : kUpperHalfBlock;
    return cell;
}

void AppendColour(std::string* out, int layer, Colour c) {
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "\x1b[%d;2;%u;%u;%um", layer, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    *out += buffer;
}

// The screen row of a window's caption: the first of its top rows that
// shows a character within the window's columns; -1 when none does.
int CaptionRowOf(const Framebuffer& screen, int windowLeft, int windowTop, int windowRight) {
    const int firstRow = std::max(windowTop, 0) / kCellHeight;
    const int firstColumn = std::max(windowLeft, 0) / kCellWidth;
    const int lastColumn = std::min((windowRight - 1) / kCellWidth, screen.columns() - 1);
    for (int row = firstRow; row < std::min(firstRow + 3, screen.rows()); row++) {
        for (int column = firstColumn; column <= lastColumn; column++)
            if (screen.GlyphAt(column, row) != nullptr) return row;
    }
    return -1;
}

class Terminal : public InteractiveScreen {
public:
    Terminal(int inFd, int outFd) : in_(inFd), out_(outFd) {}

    bool Start(std::string* error) {
        if (!isatty(in_) || !isatty(out_)) {
            *error = "the full-screen terminal needs a terminal on standard input and output";
            return false;
        }
        if (tcgetattr(in_, &saved.mode) != 0) {
            *error = "cannot read the terminal's settings";
            return false;
        }
        if (wakeup[0] < 0 && pipe(wakeup) != 0) {
            *error = "cannot make a pipe";
            return false;
        }
        saved.inFd = in_;
        saved.outFd = out_;
        InstallHandlers();
        std::atexit(RestoreTerminal);
        // The alternate screen is taken when a window first shows, so that
        // a run that shows none (a silent one) leaves the terminal alone.
        FollowSize();
        return true;
    }

    ~Terminal() override {
        RestoreTerminal();
        RemoveHandlers();
        HoldTrace(false);
    }

    void Suspend() {
        RestoreTerminal();
        HoldTrace(false);
    }

    void Resume() {
        Enter();
        cells_.clear();
        Present();
    }

    void Follow(bool shown, int windowLeft, int windowTop, int windowRight, int windowBottom, int focusLeft,
                int focusTop, int focusRight, int focusBottom) override {
        shown_ = shown;
        if (!shown) return;
        const Framebuffer& screen = TheFramebuffer();
        int viewX = ViewStart(columns_ * kCellWidth, screen.width(), kCellWidth, viewX_, windowLeft, windowRight,
                              focusLeft, focusRight);
        int viewY = ViewStart(rows_ * kCellHeight, screen.height(), kCellHeight, viewY_, windowTop, windowBottom,
                              focusTop, focusBottom);
        // With the window's top out of view its caption is pinned on the
        // top row, which must not hide the focus.
        if (windowTop < viewY && focusTop < viewY + kCellHeight && focusBottom <= viewY + (rows_ - 1) * kCellHeight)
            viewY = std::max(viewY - kCellHeight, 0);
        windowLeft_ = windowLeft;
        windowTop_ = windowTop;
        windowRight_ = windowRight;
        windowBottom_ = windowBottom;
        if (viewX != viewX_ || viewY != viewY_) cells_.clear();
        viewX_ = viewX;
        viewY_ = viewY;
    }

    void Present() override {
        if (!saved.active) {
            if (!shown_) return;
            Enter();
            cells_.clear();
        }
        const Framebuffer& screen = TheFramebuffer();
        if (screen.generation() == presented_ && !cells_.empty()) return;
        presented_ = screen.generation();
        // The view: the terminal's cells, from the view's corner on.
        int columns = std::min(columns_, screen.columns()), rows = std::min(rows_, screen.rows());
        int firstColumn = viewX_ / kCellWidth, firstRow = viewY_ / kCellHeight;
        bool full = static_cast<int>(cells_.size()) != columns * rows;
        if (full) cells_.assign(static_cast<size_t>(columns) * rows, Cell{"", 1, 1});
        std::string out;
        bool colours = false;
        Cell last;
        int cursorRow = -1, cursorColumn = -1;
        const int pinned = TerminalPinnedRow(screen, windowLeft_, windowTop_, windowRight_, viewY_);
        // The runner's note stands at the right end of the top row, with a
        // space either side, where it covers no character of a window.
        const int noteWidth = static_cast<int>(note_.size()) + 2, noteStart = columns - noteWidth;
        bool noteShows = !note_.empty() && noteStart >= 0;
        for (int column = std::max(noteStart, 0); noteShows && column < columns; column++)
            noteShows = screen.GlyphAt(firstColumn + column, pinned >= 0 ? pinned : firstRow) == nullptr;
        shownRows_ = TerminalShownRows(screen, windowLeft_, windowTop_, windowRight_, windowBottom_, viewY_, rows);
        for (int row = 0; row < rows; row++) {
            const int screenRow = shownRows_[static_cast<size_t>(row)];
            for (int column = 0; column < columns; column++) {
                Cell cell = CellOf(screen, firstColumn + column, screenRow);
                if (row == 0 && noteShows && column >= noteStart && column < noteStart + noteWidth) {
                    const size_t at = static_cast<size_t>(column - noteStart);
                    cell.text = at == 0 || at + 1 == static_cast<size_t>(noteWidth) ? " " : note_.substr(at - 1, 1);
                    cell.foreground = kNoteForeground;
                }
                Cell& old = cells_[static_cast<size_t>(row) * columns + column];
                if (cell == old) continue;
                old = cell;
                if (row != cursorRow || column != cursorColumn) {
                    char move[32];
                    std::snprintf(move, sizeof(move), "\x1b[%d;%dH", row + 1, column + 1);
                    out += move;
                }
                if (!colours || cell.foreground != last.foreground) AppendColour(&out, 38, cell.foreground);
                if (!colours || cell.background != last.background) AppendColour(&out, 48, cell.background);
                colours = true;
                last = cell;
                out += cell.text;
                cursorRow = row;
                cursorColumn = column + 1;
            }
        }
        Write(out);
    }

    void SetNote(const std::string& line) {
        note_ = line;
        presented_ = ~0ULL;
    }

    std::vector<InputEvent> WaitForInput(int milliseconds) override {
        std::vector<InputEvent> events;
        if (resized) {
            resized = 0;
            if (FollowSize()) events.push_back(ResizeEvent());
            return events;
        }
        Present();
        struct pollfd fds[2] = {{in_, POLLIN, 0}, {wakeup[0], POLLIN, 0}};
        int ready = poll(fds, 2, milliseconds);
        if (ready <= 0) return events;
        if ((fds[1].revents & POLLIN) != 0) {
            char drain[64];
            ssize_t ignored = read(wakeup[0], drain, sizeof(drain));
            (void)ignored;
        }
        if (resized) {
            resized = 0;
            if (FollowSize()) events.push_back(ResizeEvent());
        }
        if ((fds[0].revents & (POLLIN | POLLHUP)) != 0) {
            char bytes[256];
            ssize_t got = read(in_, bytes, sizeof(bytes));
            if (got > 0) {
                std::string text(bytes, static_cast<size_t>(got));
                // A lone ESC is the Escape key unless more follows at once.
                bool flush = !(text.back() == '\x1b');
                if (!flush) {
                    struct pollfd more = {in_, POLLIN, 0};
                    flush = poll(&more, 1, 30) <= 0;
                }
                for (InputEvent event : input_.Feed(text, flush)) {
                    if (event.kind != InputEvent::Kind::Key && event.kind != InputEvent::Kind::Resize) {
                        event.x += viewX_;
                        const int row = event.y / kCellHeight;
                        // A window shown with rows left out: the row the person pointed at.
                        if (!shownRows_.empty() && row >= 0 && row < static_cast<int>(shownRows_.size()) &&
                            shownRows_.front() != viewY_ / kCellHeight)
                            event.y = shownRows_[static_cast<size_t>(row)] * kCellHeight + event.y % kCellHeight;
                        else
                            event.y += viewY_;
                    }
                    events.push_back(event);
                }
            }
        }
        return events;
    }

private:
    void Enter() {
        struct termios raw = saved.mode;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(in_, TCSAFLUSH, &raw);
        HoldTrace(true);
        Write(kEnter);
        saved.active = 1;
    }

    // Takes the terminal's size; true when the screen changed. The screen
    // is never smaller than the one the dialogs are laid out for: a smaller
    // terminal shows a part of it.
    bool FollowSize() {
        struct winsize size;
        if (ioctl(out_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
        bool viewChanged = size.ws_col != columns_ || size.ws_row != rows_;
        columns_ = size.ws_col;
        rows_ = size.ws_row;
        int width = std::max(columns_ * kCellWidth, kMinimumScreenWidth);
        int height = std::max(rows_ * kCellHeight, kMinimumScreenHeight);
        Framebuffer& screen = TheFramebuffer();
        if (viewChanged) {
            cells_.clear();
            if (saved.active) Write("\x1b[0m\x1b[2J");
        }
        if (width == screen.width() && height == screen.height()) return viewChanged;
        screen.Resize(width, height);
        return true;
    }

    static InputEvent ResizeEvent() {
        InputEvent event;
        event.kind = InputEvent::Kind::Resize;
        return event;
    }

    void Write(const std::string& text) { WriteWhole(out_, text.data(), text.size()); }

    int in_;
    int out_;
    int columns_ = 0, rows_ = 0;  // the terminal's cells
    int viewX_ = 0, viewY_ = 0;   // the screen pixel its first cell shows
    int windowLeft_ = 0, windowTop_ = 0, windowRight_ = 0, windowBottom_ = 0;  // the window the view follows
    std::vector<int> shownRows_;  // the screen row each terminal row shows
    bool shown_ = false;          // a window shows
    std::vector<Cell> cells_;
    uint64_t presented_ = ~0ULL;
    std::string note_;            // the runner's note, on the top row
    TerminalInput input_;
};

class TerminalPerson : public Person {
public:
    explicit TerminalPerson(std::unique_ptr<Terminal> terminal) : terminal_(std::move(terminal)) {}

    // The screen answers dialogs and boxes through its keys and mouse.
    int AnswerMessageBox(const MessageBoxQuestion&) override { return IDCANCEL; }

    bool ChooseFile(const FileQuestion& question, std::string* path) override {
        // The file-open dialog is asked line by line on the normal screen.
        terminal_->Suspend();
        std::fprintf(stderr, "\n");
        auto plain = MakePlainPerson(stdin, stderr);
        bool chosen = plain->ChooseFile(question, path);
        terminal_->Resume();
        return chosen;
    }

    void Note(const std::string& line) override { terminal_->SetNote(line); }

    InteractiveScreen* screen() override { return terminal_.get(); }

private:
    std::unique_ptr<Terminal> terminal_;
};

}  // namespace

int TerminalPinnedRow(const Framebuffer& screen, int windowLeft, int windowTop, int windowRight, int viewTop) {
    if (windowTop >= viewTop || windowRight <= windowLeft) return -1;
    const int row = CaptionRowOf(screen, windowLeft, windowTop, windowRight);
    return row >= 0 && row * kCellHeight < viewTop ? row : -1;
}

std::vector<int> TerminalShownRows(const Framebuffer& screen, int windowLeft, int windowTop, int windowRight,
                                   int windowBottom, int viewTop, int rows) {
    std::vector<int> shown(static_cast<size_t>(std::max(rows, 0)));
    const int pinned = TerminalPinnedRow(screen, windowLeft, windowTop, windowRight, viewTop);
    for (int row = 0; row < rows; row++) shown[static_cast<size_t>(row)] = row == 0 && pinned >= 0 ? pinned : viewTop / kCellHeight + row;
    // A window a few rows taller than the terminal is shown whole, from its
    // caption to its foot, when as many of its rows say nothing: those that
    // repeat the row above them (the empty lines of a list, the space
    // between two texts) are left out, the lowest first.
    const int top = CaptionRowOf(screen, windowLeft, windowTop, windowRight);
    const int bottom = std::min((windowBottom - 1) / kCellHeight, screen.rows() - 1);
    const int over = bottom - top + 1 - rows;
    if (top < 0 || rows <= 0 || over <= 0 || windowRight <= windowLeft) return shown;
    // The columns wholly inside the window: what stands beside it (a
    // backdrop's shades) says nothing of its rows.
    const int firstColumn = (std::max(windowLeft, 0) + kCellWidth - 1) / kCellWidth;
    const int lastColumn = std::min(windowRight / kCellWidth - 1, screen.columns() - 1);
    const auto repeats = [&](int row) {
        for (int column = firstColumn; column <= lastColumn; column++)
            if (!(CellOf(screen, column, row) == CellOf(screen, column, row - 1))) return false;
        return true;
    };
    std::vector<bool> leftOut(static_cast<size_t>(bottom + 1), false);
    int left = 0;
    for (int row = bottom; row > top && left < over; row--)
        if (repeats(row)) {
            leftOut[static_cast<size_t>(row)] = true;
            left++;
        }
    // Then rows that hold no character of the window (the edge under the
    // caption bar, a frame's line), the highest first.
    const auto empty = [&](int row) {
        for (int column = firstColumn; column <= lastColumn; column++)
            if (screen.GlyphAt(column, row) != nullptr) return false;
        return true;
    };
    for (int row = top + 1; row <= bottom && left < over; row++)
        if (!leftOut[static_cast<size_t>(row)] && empty(row)) {
            leftOut[static_cast<size_t>(row)] = true;
            left++;
        }
    if (left < over) return shown;
    size_t at = 0;
    for (int row = top; row <= bottom && at < shown.size(); row++)
        if (!leftOut[static_cast<size_t>(row)]) shown[at++] = row;
    return shown;
}

bool TerminalShowsReversed(const Framebuffer& screen, int column, int row) {
    const Glyph* glyph = screen.GlyphAt(column, row);
    if (glyph == nullptr || glyph->foreground == glyph->background) return false;
    const Cell cell = CellOf(screen, column, row);
    return cell.foreground == glyph->background && cell.background == glyph->foreground;
}

std::string TerminalRowText(const Framebuffer& screen, int row, int firstColumn, int lastColumn) {
    std::string text;
    for (int column = firstColumn; column <= lastColumn; column++) {
        std::string shown = CellOf(screen, column, row).text;
        text += shown == kUpperHalfBlock ? " " : shown;
    }
    return text;
}

std::string TerminalUnfit(int outFd) {
    struct winsize size;
    if (ioctl(outFd, TIOCGWINSZ, &size) != 0) return "the terminal does not tell its size";
    return FullScreenUnfit(std::getenv("TERM"), size.ws_col, size.ws_row);
}

std::unique_ptr<Person> MakeTerminalPerson(int inFd, int outFd, std::string* error) {
    auto terminal = std::make_unique<Terminal>(inFd, outFd);
    if (!terminal->Start(error)) return nullptr;
    return std::make_unique<TerminalPerson>(std::move(terminal));
}

}  // namespace host
