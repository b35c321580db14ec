// The message queue: posted messages, the person's input, paint requests and
// timers, in the host's order of priority (posted, input, quit, paint,
// timer). When nothing is there, a wait sleeps until the next timer is due
// (or jumps there on the virtual clock), or lets the person act.
#include <cstdio>
#include <deque>

#include "host/screen/snapshot.h"
#include "host/user/clock.h"
#include "host/user/message_queue.h"
#include "host/user/window_table.h"

namespace host {

namespace {

struct Timer {
    HWND window = 0;
    UINT id = 0;
    UINT period = 0;
    TIMERPROC procedure = nullptr;
    DWORD due = 0;
};

// Input keeps the modifier keys held when it was made, for GetKeyState
// while it is handled.
// Keys go to the window that has the focus when they are taken, as on the
// host, so a key pressed after Tab reaches the control Tab moved to.
struct InputMessage {
    MSG message;
    bool shift = false, control = false, alt = false;
    bool toFocus = false;
};

HWND KeyTarget() {
    HWND target = GetFocus();
    if (target == 0) target = GetActiveWindow();
    WindowRecord* record = FindWindowRecord(target);
    WindowRecord* top = TopLevelOf(record);
    return record != nullptr && top != nullptr && top->enabled ? target : 0;
}

struct Queue {
    std::deque<MSG> posted;
    std::deque<InputMessage> input;
    bool quitPosted = false;
    int exitCode = 0;
    std::vector<Timer> timers;
    UINT nextTimerId = 1;
    bool lastPeekEmpty = false;
    int ticks = 0;
    TickObserver tickObserver = nullptr;
    HWND capture = 0;
    bool shift = false, control = false, alt = false;                 // as input is made
    bool heldShift = false, heldControl = false, heldAlt = false;     // of the input taken last
    HICON iconShown = 0;  // the main window's icon, as the screen was last told
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

bool InRange(UINT message, UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

bool Matches(const MSG& message, HWND window, UINT first, UINT last) {
    if (window != 0 && message.hwnd != window) return false;
    return InRange(message.message, first, last);
}

MSG Make(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{window, message, wParam, lParam, Now(), {0, 0}};
}

bool TakeFrom(std::deque<MSG>& messages, MSG* message, HWND window, UINT first, UINT last, bool remove) {
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        if (Matches(*it, window, first, last)) {
            *message = *it;
            if (remove) messages.erase(it);
            return true;
        }
    }
    return false;
}

Timer* NextTimer(HWND window) {
    Timer* next = nullptr;
    for (Timer& timer : TheQueue().timers) {
        if (window != 0 && timer.window != window) continue;
        if (next == nullptr || static_cast<int32_t>(timer.due - next->due) < 0) next = &timer;
    }
    return next;
}

// The window the person works in (the active one, else the topmost that is
// not the full-screen backdrop) and its focused control, for a screen that
// shows only part of the framebuffer.
void TellScreenWhatMatters(InteractiveScreen& screen) {
    WindowRecord* window = FindWindowRecord(GetActiveWindow());
    if (window == nullptr || !window->visible || window->maximised) {
        window = nullptr;
        for (HWND handle : TopLevelWindows()) {
            WindowRecord* record = FindWindowRecord(handle);
            if (record == nullptr || !record->visible) continue;
            if (window == nullptr || (window->maximised && !record->maximised)) window = record;
            if (!record->maximised) break;
        }
    }
    if (window == nullptr) {
        screen.Follow(false, 0, 0, 0, 0, 0, 0, 0, 0);
        return;
    }
    PixelRect whole = WindowScreenRect(*window);
    PixelRect focus = whole;
    WindowRecord* focused = FindWindowRecord(GetFocus());
    if (focused != nullptr && focused != window && TopLevelOf(focused) == window) focus = WindowScreenRect(*focused);
    screen.Follow(true, whole.left, whole.top, whole.right, whole.bottom, focus.left, focus.top, focus.right,
                  focus.bottom);
}

// One tick of the pacing: whoever watches the screen is told.
void Tick() {
    Queue& queue = TheQueue();
    const int tick = ++queue.ticks;
    if (queue.tickObserver != nullptr) queue.tickObserver(tick);
}

bool Take(MSG* message, HWND window, UINT first, UINT last, bool remove) {
    Queue& queue = TheQueue();
    if (TakeFrom(queue.posted, message, window, first, last, remove)) return true;
    for (auto it = queue.input.begin(); it != queue.input.end();) {
        if (it->toFocus) {
            it->message.hwnd = KeyTarget();
            if (it->message.hwnd == 0) {
                it = queue.input.erase(it);
                continue;
            }
        }
        if (!Matches(it->message, window, first, last)) {
            ++it;
            continue;
        }
        *message = it->message;
        queue.heldShift = it->shift;
        queue.heldControl = it->control;
        queue.heldAlt = it->alt;
        if (remove) queue.input.erase(it);
        return true;
    }
    if (queue.quitPosted) {
        *message = Make(0, WM_QUIT, static_cast<WPARAM>(queue.exitCode), 0);
        if (remove) queue.quitPosted = false;
        return true;
    }
    if (InRange(WM_PAINT, first, last)) {
        HWND dirty = NextWindowToPaint(window);
        if (dirty != 0) {
            *message = Make(dirty, WM_PAINT, 0, 0);
            return true;
        }
    }
    if (InRange(WM_TIMER, first, last)) {
        Timer* timer = NextTimer(window);
        if (timer != nullptr && static_cast<int32_t>(Now() - timer->due) >= 0) {
            *message = Make(timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->procedure));
            if (remove) {
                // One message however many periods passed, as on the host.
                timer->due = Now() + timer->period;
                Tick();
            }
            return true;
        }
    }
    return false;
}

void Retrieved() { TheQueue().lastPeekEmpty = false; }

// Nothing to take: wait for the next timer, or for the person. False when
// nothing can ever arrive.
bool WaitForSomething() {
    InteractiveScreen* screen = CurrentPerson().screen();
    if (screen == nullptr) {
        HWND dialog = WaitingDialog();
        if (dialog != 0) {
            AskPersonAbout(dialog);
            return true;
        }
    }
    if (Timer* timer = NextTimer(0)) {
        WaitUntil(timer->due);
        return true;
    }
    if (screen != nullptr) {
        for (const InputEvent& event : screen->WaitForInput(-1)) RouteInput(event);
        return true;
    }
    return false;
}

}  // namespace

void ForgetWindow(HWND window) {
    Queue& queue = TheQueue();
    std::erase_if(queue.posted, [window](const MSG& m) { return m.hwnd == window; });
    std::erase_if(queue.input, [window](const InputMessage& m) { return m.message.hwnd == window; });
    std::erase_if(queue.timers, [window](const Timer& t) { return t.window == window; });
    if (queue.capture == window) queue.capture = 0;
}

void ResetMessageQueue() { TheQueue() = Queue(); }

void CaptureMouse(HWND window) { TheQueue().capture = window; }
HWND MouseCapture() { return TheQueue().capture; }
int TimerTicks() { return TheQueue().ticks; }

void SetTickObserver(TickObserver observer) { TheQueue().tickObserver = observer; }

void ScreenSettled() {
    TakeRequestedSnapshot();
    if (InteractiveScreen* screen = CurrentPerson().screen()) {
        TellScreenWhatMatters(*screen);
        if (const WindowRecord* main = MainWindowRecord()) {
            screen->SetTitle(main->text);
            HICON icon = main->windowClass != nullptr ? main->windowClass->info.hIcon : 0;
            int width = 0, height = 0;
            std::vector<uint32_t> pixels;
            if (icon != TheQueue().iconShown && IconPicture(main->instance, icon, &width, &height, &pixels)) {
                TheQueue().iconShown = icon;
                screen->SetIcon(width, height, pixels);
            }
        }
        screen->Present();
    }
}

void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == 0) return;
    Queue& queue = TheQueue();
    queue.input.push_back(
        InputMessage{Make(window, message, wParam, lParam), queue.shift, queue.control, queue.alt, false});
}

void PostKey(UINT message, WPARAM wParam, LPARAM lParam) {
    Queue& queue = TheQueue();
    queue.input.push_back(InputMessage{Make(0, message, wParam, lParam), queue.shift, queue.control, queue.alt, true});
}

void SetModifiers(bool shift, bool control, bool alt) {
    TheQueue().shift = shift;
    TheQueue().control = control;
    TheQueue().alt = alt;
}

bool ModifierDown(int virtualKey) {
    const Queue& queue = TheQueue();
    switch (virtualKey) {
    case VK_SHIFT: return queue.heldShift;
    case VK_CONTROL: return queue.heldControl;
    case VK_MENU: return queue.heldAlt;
    default: return false;
    }
}

}  // namespace host

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != 0 && host::FindWindowRecord(window) == nullptr) return FALSE;
    host::TheQueue().posted.push_back(host::Make(window, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    host::TheQueue().quitPosted = true;
    host::TheQueue().exitCode = exitCode;
}

BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    host::Queue& queue = host::TheQueue();
    bool removing = (remove & PM_REMOVE) != 0;
    if (host::Take(message, window, first, last, removing)) {
        host::Retrieved();
        return TRUE;
    }
    host::ScreenSettled();
    if (!queue.lastPeekEmpty) {
        queue.lastPeekEmpty = true;
        return FALSE;
    }
    // A second look in a row that finds nothing: the program only polls,
    // so it yields until its next timer is due instead of spinning.
    if (host::Timer* timer = host::NextTimer(0)) host::WaitUntil(timer->due);
    if (host::Take(message, window, first, last, removing)) {
        host::Retrieved();
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last) {
    for (;;) {
        if (host::Take(message, window, first, last, true)) {
            host::Retrieved();
            return message->message == WM_QUIT ? FALSE : TRUE;
        }
        host::ScreenSettled();
        if (!host::WaitForSomething()) {
            // Nothing is queued and nothing can arrive: rather than hang, end
            // the loop as a quit would.
            std::fprintf(stderr, "quarn-uninstall: the program waits for a message that cannot come\n");
            *message = host::Make(0, WM_QUIT, 0, 0);
            return FALSE;
        }
    }
}

BOOL TranslateMessage(const MSG*) {
    // Input from the person comes with its characters already (WM_CHAR).
    return FALSE;
}

LRESULT DispatchMessage(const MSG* message) {
    if (message == nullptr) return 0;
    if (message->message == WM_TIMER && message->lParam != 0) {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, static_cast<UINT>(message->wParam),
                                                     message->time);
        return 0;
    }
    if (message->hwnd == 0) return 0;
    LRESULT result = SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
    if (message->message == WM_PAINT) {
        // A procedure that did not paint would be asked again and again.
        if (host::WindowRecord* record = host::FindWindowRecord(message->hwnd)) {
            record->update.Clear();
            record->erasePending = false;
        }
    }
    return result;
}

UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC procedure) {
    host::Queue& queue = host::TheQueue();
    if (window != 0 && host::FindWindowRecord(window) == nullptr) return 0;
    if (window == 0) id = queue.nextTimerId++;
    if (milliseconds == 0) milliseconds = 1;
    for (host::Timer& timer : queue.timers) {
        if (timer.window == window && timer.id == id) {
            timer.period = milliseconds;
            timer.procedure = procedure;
            timer.due = host::Now() + milliseconds;
            return id == 0 ? 1 : id;
        }
    }
    // The host has a limited number of timers.
    if (queue.timers.size() >= 32) return 0;
    queue.timers.push_back(host::Timer{window, id, milliseconds, procedure, host::Now() + milliseconds});
    return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND window, UINT id) {
    auto& timers = host::TheQueue().timers;
    size_t before = timers.size();
    std::erase_if(timers, [&](const host::Timer& t) { return t.window == window && t.id == id; });
    return timers.size() != before ? TRUE : FALSE;
}

int GetKeyState(int virtualKey) { return host::ModifierDown(virtualKey) ? -128 : 0; }
