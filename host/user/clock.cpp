/*
 * Keeps one shared millisecond clock and waits on it. A virtual clock is a counter that waits push
 * forward; the other kinds measure the steady clock from a common start, and unpaced time adds
 * what its waits skipped. Real and unpaced waits also route the person's input, so a wait can
 * leave new messages behind.
 */
#include "host/user/clock.h"

#include <chrono>
#include <thread>

#include "host/screen/person.h"
#include "host/user/message_queue.h"

namespace host {

namespace {

struct Clock {
    ClockKind kind = ClockKind::Real;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    DWORD virtualNow = 0;
    DWORD skipped = 0;  // unpaced: the milliseconds waits jumped over
};

Clock& TheClock() {
    static Clock clock;
    return clock;
}

}  // namespace

void UseClock(ClockKind kind) {
    Clock& clock = TheClock();
    clock.kind = kind;
    clock.start = std::chrono::steady_clock::now();
    clock.virtualNow = 0;
    clock.skipped = 0;
}

ClockKind CurrentClockKind() { return TheClock().kind; }

DWORD Now() {
    Clock& clock = TheClock();
    if (clock.kind == ClockKind::Virtual) return clock.virtualNow;
    auto elapsed = std::chrono::steady_clock::now() - clock.start;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()) +
           clock.skipped;
}

void WaitUntil(DWORD deadline) {
    Clock& clock = TheClock();
    if (clock.kind == ClockKind::Virtual) {
        // The signed difference keeps order when the counter wraps: deadline 5 against 0xFFFFFFFB
        // gives 10, so the clock jumps. A deadline already past gives a negative number and never
        // turns the clock back.
        if (static_cast<int32_t>(deadline - clock.virtualNow) > 0) clock.virtualNow = deadline;
        return;
    }
    InteractiveScreen* screen = CurrentPerson().screen();
    if (clock.kind == ClockKind::Unpaced) {
        if (screen != nullptr) {
            for (const InputEvent& event : screen->WaitForInput(0)) RouteInput(event);
        }
        // Read after the input is routed, so time spent on that is not skipped a second time.
        const int32_t left = static_cast<int32_t>(deadline - Now());
        if (left > 0) clock.skipped += static_cast<DWORD>(left);
        return;
    }
    for (;;) {
        DWORD now = Now();
        int32_t left = static_cast<int32_t>(deadline - now);
        if (left <= 0) return;
        if (screen != nullptr) {
            std::vector<InputEvent> events = screen->WaitForInput(left);
            if (!events.empty()) {
                for (const InputEvent& event : events) RouteInput(event);
                // Returns before the deadline, so the caller can handle the input first and must
                // check the time again.
                return;
            }
        } else {
            // A millisecond clock can read one short of the deadline while
            // the sleep was exact; sleep to the next millisecond at least.
            std::this_thread::sleep_until(clock.start + std::chrono::milliseconds(deadline));
        }
    }
}

}  // namespace host

DWORD GetTickCount(void) { return host::Now(); }
DWORD GetCurrentTime(void) { return host::Now(); }
