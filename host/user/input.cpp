// The person's keys and mouse become input messages: keys go to the focus,
// the mouse to the window under it (or the one that captured it). A click
// on a window that a modal dialog has disabled brings the dialog forward.
#include "host/screen/framebuffer.h"
#include "host/user/message_queue.h"
#include "host/user/window_table.h"

namespace host {

namespace {

bool Inside(const PixelRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Static text and group boxes let clicks through to what lies under them.
bool Transparent(const WindowRecord& record) {
    if (record.windowClass == nullptr) return false;
    if (record.windowClass->info.lpfnWndProc == StaticWindowProc) return true;
    return record.windowClass->info.lpfnWndProc == ButtonWindowProc && ControlKind(record) == BS_GROUPBOX;
}

WindowRecord* ChildAt(WindowRecord& parent, int x, int y) {
    for (HWND handle : parent.children) {
        WindowRecord* child = FindWindowRecord(handle);
        if (child == nullptr || !child->visible || Transparent(*child)) continue;
        if (Inside(WindowScreenRect(*child), x, y)) {
            WindowRecord* deeper = ChildAt(*child, x, y);
            return deeper != nullptr ? deeper : child;
        }
    }
    return nullptr;
}

WindowRecord* TopLevelAt(int x, int y) {
    for (HWND handle : TopLevelWindows()) {
        WindowRecord* record = FindWindowRecord(handle);
        if (record != nullptr && record->visible && Inside(WindowScreenRect(*record), x, y)) return record;
    }
    return nullptr;
}

// The enabled window that a disabled one waits for (its modal dialog).
WindowRecord* EnabledOwned(const WindowRecord& owner) {
    for (HWND handle : TopLevelWindows()) {
        WindowRecord* record = FindWindowRecord(handle);
        if (record != nullptr && record->visible && record->enabled && record->owner == owner.handle) return record;
    }
    return nullptr;
}

void MouseTo(WindowRecord& target, UINT message, int x, int y) {
    PixelRect client = ClientScreenRect(target);
    PostInput(target.handle, message, 0, MAKELONG(x - client.left, y - client.top));
}

void RouteMouse(const InputEvent& event) {
    UINT message = event.kind == InputEvent::Kind::MouseDown ? WM_LBUTTONDOWN
                   : event.kind == InputEvent::Kind::MouseUp ? WM_LBUTTONUP
                                                             : WM_MOUSEMOVE;
    if (WindowRecord* captured = FindWindowRecord(MouseCapture())) {
        if (event.kind == InputEvent::Kind::WheelUp || event.kind == InputEvent::Kind::WheelDown) return;
        MouseTo(*captured, message, event.x, event.y);
        return;
    }
    WindowRecord* top = TopLevelAt(event.x, event.y);
    if (top == nullptr) return;
    // While a box or dialog waits, a press on any other window (an enabled
    // main window below a box its progress dialog owns) brings it forward.
    if (HWND waiting = WaitingDialog(); waiting != 0 && waiting != top->handle && top->enabled) {
        if (event.kind == InputEvent::Kind::MouseDown) ActivateWindow(waiting);
        return;
    }
    if (!top->enabled) {
        if (event.kind == InputEvent::Kind::MouseDown) {
            if (WindowRecord* dialog = EnabledOwned(*top)) ActivateWindow(dialog->handle);
        }
        return;
    }
    PixelRect client = ClientScreenRect(*top);
    if (!Inside(client, event.x, event.y)) {
        if (event.kind != InputEvent::Kind::MouseDown) return;
        ActivateWindow(top->handle);
        // The system-menu box: a click closes the window.
        PixelRect window = WindowScreenRect(*top);
        int frame = FrameWidth(*top);
        PixelRect box{window.left + frame, window.top + frame, window.left + frame + 16,
                      window.top + frame + CaptionHeight(*top)};
        if ((top->style & WS_SYSMENU) != 0 && Inside(box, event.x, event.y))
            PostMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    WindowRecord* target = ChildAt(*top, event.x, event.y);
    if (target == nullptr) target = top;
    if (!target->enabled) return;
    if (event.kind == InputEvent::Kind::WheelUp || event.kind == InputEvent::Kind::WheelDown) {
        for (int i = 0; i < 3; i++)
            PostInput(target->handle, WM_VSCROLL, event.kind == InputEvent::Kind::WheelUp ? SB_LINEUP : SB_LINEDOWN,
                      0);
        return;
    }
    if (event.kind == InputEvent::Kind::MouseDown) ActivateWindow(top->handle);
    MouseTo(*target, message, event.x, event.y);
}

// Closing the screen itself is a click on the main window's close box: it
// closes the window, or, while a modal dialog has disabled it, brings that
// dialog forward.
void RouteClose() {
    WindowRecord* main = MainWindowRecord();
    if (main == nullptr || !main->visible) return;
    // A box or dialog waits for an answer (whichever window owns it): it
    // comes forward, and is never answered with a button it may not have.
    if (HWND waiting = WaitingDialog()) {
        ActivateWindow(waiting);
        return;
    }
    if (!main->enabled) {
        if (WindowRecord* dialog = EnabledOwned(*main)) ActivateWindow(dialog->handle);
        return;
    }
    // During the progress the close box stops the run as its Cancel does.
    if (ShowingModeless() != 0) {
        PressTopModelessCancel();
        return;
    }
    ActivateWindow(main->handle);
    if ((main->style & WS_SYSMENU) != 0) PostMessage(main->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void RouteKey(const InputEvent& event) {
    SetModifiers(event.shift, event.control, event.alt);
    if (event.alt) {
        PostKey(WM_SYSKEYDOWN, static_cast<WPARAM>(event.virtualKey), 1 | (1L << 29));
        PostKey(WM_SYSKEYUP, static_cast<WPARAM>(event.virtualKey), 1 | (1L << 29));
        return;
    }
    PostKey(WM_KEYDOWN, static_cast<WPARAM>(event.virtualKey), 1);
    if (event.character != 0)
        PostKey(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(event.character)), 1);
    PostKey(WM_KEYUP, static_cast<WPARAM>(event.virtualKey), 1);
}

}  // namespace

void RouteInput(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::Key:
        RouteKey(event);
        break;
    case InputEvent::Kind::Resize:
        // The presenter has given the framebuffer its new size already.
        FollowScreenSize();
        break;
    case InputEvent::Kind::Close:
        RouteClose();
        break;
    default:
        RouteMouse(event);
        break;
    }
}

}  // namespace host
