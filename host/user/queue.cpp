#include <cstdio>
#include <deque>

#include "host/user/message_queue.h"
#include "host/user/window_table.h"

namespace host {

namespace {

struct Queue {
    std::deque<MSG> messages;
    bool quitPosted = false;
    int exitCode = 0;
    DWORD clock = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

bool Matches(const MSG& message, HWND window, UINT first, UINT last) {
    if (window != 0 && message.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return message.message >= first && message.message <= last;
}

// Takes the first matching message; a posted quit is delivered once nothing
// else matches, as on the host.
bool Take(MSG* message, HWND window, UINT first, UINT last, bool remove) {
    Queue& queue = TheQueue();
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (Matches(*it, window, first, last)) {
            *message = *it;
            if (remove) queue.messages.erase(it);
            return true;
        }
    }
    if (queue.quitPosted) {
        *message = MSG{0, WM_QUIT, static_cast<WPARAM>(queue.exitCode), 0, queue.clock, {0, 0}};
        if (remove) queue.quitPosted = false;
        return true;
    }
    return false;
}

}  // namespace

void ForgetWindowMessages(HWND window) {
    auto& messages = TheQueue().messages;
    for (auto it = messages.begin(); it != messages.end();) {
        it = it->hwnd == window ? messages.erase(it) : it + 1;
    }
}

void ResetMessageQueue() { TheQueue() = Queue(); }

}  // namespace host

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != 0 && host::FindWindowRecord(window) == nullptr) return FALSE;
    host::TheQueue().messages.push_back(MSG{window, message, wParam, lParam, host::TheQueue().clock, {0, 0}});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    host::TheQueue().quitPosted = true;
    host::TheQueue().exitCode = exitCode;
}

BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    return host::Take(message, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last) {
    if (!host::Take(message, window, first, last, true)) {
        // Nothing is queued and nothing can arrive: rather than hang, end
        // the loop as a quit would.
        std::fprintf(stderr, "quarn-uninstall: the program waits for a message that cannot come\n");
        *message = MSG{0, WM_QUIT, 0, 0, host::TheQueue().clock, {0, 0}};
    }
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* message) {
    if (message == nullptr || message->hwnd == 0) return 0;
    return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}
