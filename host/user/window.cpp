// Window classes and windows: creation and destruction, text, visibility,
// geometry, z-order, activation, focus and enabling.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "host/screen/framebuffer.h"
#include "host/screen/snapshot.h"
#include "host/screen/trace.h"
#include "host/user/clock.h"
#include "host/user/message_queue.h"
#include "host/user/window_table.h"

namespace host {

namespace {

// Handles start here and NewHandle wraps back to here, so 0 is free to mean no window.
constexpr HWND kFirstWindow = 0x0100;
constexpr int kCaptionHeight = 16;  // one row of the system font
constexpr int kThickFrame = 4;

// All the state of the windows. The map owns the records, while everything else refers to a window
// by handle, so a destroyed one shows up as a failed look-up. Classes are held by pointer because
// windows keep the address of theirs, which must not move when the vector grows.
struct Windows {
    std::vector<std::unique_ptr<WindowClassRecord>> classes;
    std::map<HWND, std::unique_ptr<WindowRecord>> windows;
    std::vector<HWND> topLevel;  // top first
    HWND nextHandle = kFirstWindow;
    HWND active = 0;
    HWND focus = 0;
    bool threeD = false;
};

Windows& TheWindows() {
    static Windows windows;
    return windows;
}

// Class names are compared without regard to case. A null name matches nothing. The casts are
// needed because tolower is undefined for negative values, which a plain char can have.
bool SameName(const std::string& a, const char* b) {
    if (b == nullptr || a.size() != std::char_traits<char>::length(b)) return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Built once at the first use. FindClass hands out addresses into this list, so it must not be
// changed afterwards.
const std::vector<WindowClassRecord>& SystemClasses() {
    static const std::vector<WindowClassRecord> classes = [] {
        std::vector<WindowClassRecord> list;
        auto add = [&](const char* name, WNDPROC procedure) {
            WindowClassRecord record{};
            record.info.lpfnWndProc = procedure;
            record.info.hCursor = 0x7F01;
            record.name = name;
            record.system = true;
            list.push_back(record);
        };
        add("BUTTON", ButtonWindowProc);
        add("STATIC", StaticWindowProc);
        add("LISTBOX", ListBoxWindowProc);
        add("EDIT", EditWindowProc);
        add("#32770", DialogWindowProc);
        return list;
    }();
    return classes;
}

const WindowClassRecord* FindClass(const char* name) {
    for (const auto& record : TheWindows().classes) {
        if (SameName(record->name, name)) return record.get();
    }
    for (const auto& record : SystemClasses()) {
        if (SameName(record.name, name)) return &record;
    }
    return nullptr;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Handles are given out in rising order, so that of a destroyed window is not reused until the
// numbers wrap. The range 0x0100 to 0xFFF0 holds 65265 values and the loop makes up to 65280
// tries, enough to look at each once; 0 means that all are in use.
HWND NewHandle() {
    Windows& all = TheWindows();
    for (int tries = 0; tries < 0xFF00; tries++) {
        HWND handle = all.nextHandle;
        all.nextHandle = static_cast<HWND>(all.nextHandle >= 0xFFF0 ? kFirstWindow : all.nextHandle + 1);
        if (all.windows.find(handle) == all.windows.end()) return handle;
    }
    return 0;
}

// Follows the chain of owners, so a dialog's own message box also counts as owned by the window
// below the dialog. An owner that no longer exists ends the chain.
bool IsOwnedBy(const WindowRecord& record, HWND owner) {
    for (HWND o = record.owner; o != 0;) {
        if (o == owner) return true;
        WindowRecord* next = FindWindowRecord(o);
        o = next != nullptr ? next->owner : 0;
    }
    return false;
}

// A window takes on the topmost state of its owner, or else the partition in NormaliseZOrder could
// put a dialog below its topmost owner.
bool EffectivelyTopmost(const WindowRecord& record) {
    if (record.topmost) return true;
    WindowRecord* owner = FindWindowRecord(record.owner);
    return owner != nullptr && EffectivelyTopmost(*owner);
}

// Topmost windows above the others, and every owned window above its owner.
void NormaliseZOrder() {
    auto& order = TheWindows().topLevel;
    // The partition has to be stable, so that the order within each group stays as activation left
    // it.
    std::stable_partition(order.begin(), order.end(), [](HWND handle) {
        WindowRecord* record = FindWindowRecord(handle);
        return record != nullptr && EffectivelyTopmost(*record);
    });
    // Each pass moves one owned window to just above its owner and starts again, until none is out
    // of place. From top to bottom, A, D1, D2 with both D owned by A becomes D1, A, D2 and then
    // D1, D2, A.
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < order.size() && !moved; i++) {
            WindowRecord* record = FindWindowRecord(order[i]);
            for (size_t j = i + 1; j < order.size() && !moved; j++) {
                WindowRecord* below = FindWindowRecord(order[j]);
                if (record != nullptr && below != nullptr && IsOwnedBy(*below, order[i]) &&
                    EffectivelyTopmost(*below) == EffectivelyTopmost(*record)) {
                    HWND owned = order[j];
                    order.erase(order.begin() + static_cast<long>(j));
                    order.insert(order.begin() + static_cast<long>(i), owned);
                    moved = true;
                }
            }
        }
    }
}

// The frame lies just outside the screen and the client area fills the width. On 640 by 480 with a
// frame of 4 this is -4, -4, 644, 484; a caption then takes rows 0 to 15.
RECT MaximisedRect(const WindowRecord& record) {
    int frame = FrameWidth(record);
    const Framebuffer& screen = TheFramebuffer();
    return RECT{-frame, -frame, screen.width() + frame, screen.height() + frame};
}

// WM_SIZE carries the size of the client area, not of the window, and 2 in wParam for a maximised
// window.
void SendSize(WindowRecord& record) {
    RECT client{};  // left as zeros should the handle be gone
    GetClientRect(record.handle, &client);
    SendMessage(record.handle, WM_SIZE, record.maximised ? 2 : 0, MAKELONG(client.right, client.bottom));
}

// Moves a window, repainting what it uncovers and what it now shows.
void PlaceWindow(WindowRecord& record, const RECT& rect, bool redraw) {
    bool moved = rect.left != record.rect.left || rect.top != record.rect.top;
    bool sized = rect.right - rect.left != record.rect.right - record.rect.left ||
                 rect.bottom - rect.top != record.rect.bottom - record.rect.top;
    if (!moved && !sized) return;
    // What the window showed has to be worked out before its rectangle changes. A hidden window
    // showed nothing, so it uncovers nothing.
    Region before = ReallyVisible(record) ? VisibleRegion(record, true) : Region();
    record.rect = rect;
    if (ReallyVisible(record)) {
        Region now = VisibleRegion(record, true);
        // Only what the window no longer covers is exposed: one moved 10 pixels to the right
        // uncovers a strip 10 wide at its left.
        before.Subtract(now);
        ExposeScreen(before);
        if (redraw) InvalidateWhole(record, true);
    }
    // The messages come after the new rectangle and the invalidation, so a procedure that asks for
    // the size gets the new one.
    if (moved) SendMessage(record.handle, WM_MOVE, 0, MAKELONG(rect.left, rect.top));
    if (sized) SendSize(record);
}

// The owner comes first, so closing a dialog leads back to the window it belongs to, provided that
// one is visible and enabled. Otherwise it is the highest window that is both, or 0.
HWND NextToActivate(HWND leaving) {
    WindowRecord* record = FindWindowRecord(leaving);
    if (record != nullptr && record->owner != 0) {
        WindowRecord* owner = FindWindowRecord(record->owner);
        if (owner != nullptr && owner->visible && owner->enabled) return owner->handle;
    }
    for (HWND handle : TheWindows().topLevel) {
        WindowRecord* other = FindWindowRecord(handle);
        if (handle != leaving && other != nullptr && other->visible && other->enabled) return handle;
    }
    return 0;
}

// A window counts as its own ancestor. Parents are followed, not owners, so a dialog is not inside
// the window that owns it.
bool IsAncestor(HWND ancestor, HWND window) {
    for (WindowRecord* r = FindWindowRecord(window); r != nullptr; r = FindWindowRecord(r->parent)) {
        if (r->handle == ancestor) return true;
    }
    return false;
}

}  // namespace

// The pointer is good only until the window is destroyed. Any message can lead to that, so code
// that goes on after SendMessage has to look the handle up again.
WindowRecord* FindWindowRecord(HWND window) {
    if (window == 0) return nullptr;
    auto found = TheWindows().windows.find(window);
    return found == TheWindows().windows.end() ? nullptr : found->second.get();
}

// Drops all windows and registered classes at once, without sending WM_DESTROY or the other
// messages of DestroyWindow.
void ResetWindows() { TheWindows() = Windows(); }

// This is the live list, top first. A loop whose body can create, destroy or reorder windows needs
// a copy of it.
const std::vector<HWND>& TopLevelWindows() { return TheWindows().topLevel; }

// The lowest top-level window that is neither a dialog nor owned by another. It may be hidden.
WindowRecord* MainWindowRecord() {
    const std::vector<HWND>& windows = TopLevelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        WindowRecord* record = FindWindowRecord(*it);
        if (record != nullptr && !record->dialog && record->owner == 0) return record;
    }
    return nullptr;
}

// The visible flag speaks for the window alone; a child counts as visible only if its ancestors
// are too. A hidden owner makes no difference.
bool ReallyVisible(const WindowRecord& record) {
    for (const WindowRecord* r = &record; r != nullptr; r = FindWindowRecord(r->parent)) {
        if (!r->visible) return false;
    }
    return true;
}

WindowRecord* TopLevelOf(WindowRecord* record) {
    while (record != nullptr && record->parent != 0) record = FindWindowRecord(record->parent);
    return record;
}

// 4 for a window with a thick frame or a modal dialog, 1 for a plain border, else 0. A child gets
// 1 at the most, whatever its other style bits.
int FrameWidth(const WindowRecord& record) {
    if ((record.style & WS_CHILD) == 0 &&
        ((record.style & WS_THICKFRAME) != 0 || (record.dialog && (record.style & DS_MODALFRAME) != 0)))
        return kThickFrame;
    if ((record.style & (WS_BORDER | WS_DLGFRAME)) != 0) return 1;
    return 0;
}

int CaptionHeight(const WindowRecord& record) {
    // WS_CAPTION is made of the bits WS_BORDER and WS_DLGFRAME, so both have to be there; a test
    // for non-zero would give a caption to a window with just a border.
    return (record.style & WS_CAPTION) == WS_CAPTION && (record.style & WS_CHILD) == 0 ? kCaptionHeight : 0;
}

// A child's rectangle is relative to its parent's client area, so this and ClientScreenRect call
// each other up to the top-level window. With the parent's client area at 104, 120, a child at 10,
// 8 starts at 114, 128.
PixelRect WindowScreenRect(const WindowRecord& record) {
    int x = record.rect.left, y = record.rect.top;
    if (WindowRecord* parent = FindWindowRecord(record.parent)) {
        PixelRect client = ClientScreenRect(*parent);
        x += client.left;
        y += client.top;
    }
    return PixelRect{x, y, x + record.rect.right - record.rect.left, y + record.rect.bottom - record.rect.top};
}

PixelRect ClientScreenRect(const WindowRecord& record) {
    PixelRect r = WindowScreenRect(record);
    int frame = FrameWidth(record);
    PixelRect client{r.left + frame, r.top + frame + CaptionHeight(record), r.right - frame, r.bottom - frame};
    // A window smaller than its frame has an empty client area, not a negative one: 6 wide with a
    // frame of 4 gives left 4 and right 2, corrected to 4.
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

// What each top-level window shows, to repaint what a change of the
// z-order uncovers.
std::map<HWND, Region> VisibleParts() {
    std::map<HWND, Region> parts;
    for (HWND handle : TheWindows().topLevel) {
        if (WindowRecord* record = FindWindowRecord(handle)) parts[handle] = VisibleRegion(*record, true);
    }
    return parts;
}

// Takes what VisibleParts returned before the change and exposes what each window has gained
// since. A window that is missing there counts as having shown nothing.
void RepaintUncovered(const std::map<HWND, Region>& before) {
    for (HWND handle : TheWindows().topLevel) {
        WindowRecord* record = FindWindowRecord(handle);
        if (record == nullptr) continue;
        Region gained = VisibleRegion(*record, true);
        auto was = before.find(handle);
        if (was != before.end()) gained.Subtract(was->second);
        if (!gained.Empty()) ExposeScreen(gained);
    }
}

void BringToTop(HWND window) {
    auto& order = TheWindows().topLevel;
    auto found = std::find(order.begin(), order.end(), window);
    // A child or 0 is not in the list, so the call does nothing for them.
    if (found == order.end() || found == order.begin()) return;
    std::map<HWND, Region> before = VisibleParts();
    order.erase(found);
    order.insert(order.begin(), window);
    // Being first is not final: topmost windows go back above an ordinary one, and windows it owns
    // go above it.
    NormaliseZOrder();
    RepaintUncovered(before);
}

void ActivateWindow(HWND window) {
    Windows& all = TheWindows();
    WindowRecord* record = TopLevelOf(FindWindowRecord(window));
    HWND next = record != nullptr ? record->handle : 0;
    // Done before the test for a change, so that the active window also comes up again when others
    // cover it.
    BringToTop(next);
    if (next == all.active) return;
    HWND previous = all.active;
    // Set before the messages, so the procedures see the new active window, and SetFocus, called
    // by default for WM_ACTIVATE, does not activate it a second time.
    all.active = next;
    if (WindowRecord* old = FindWindowRecord(previous)) {
        // The caption has another colour when active, so both the old and the new window need
        // their frames drawn again.
        old->framePending = true;
        SendMessage(previous, WM_ACTIVATE, 0, MAKELONG(next, 0));
    }
    if (record != nullptr) {
        record->framePending = true;
        SendMessage(next, WM_ACTIVATE, 1, MAKELONG(previous, 0));
    }
}

bool ThreeDimensionalLook() { return TheWindows().threeD; }
void SetThreeDimensionalLook(bool on) { TheWindows().threeD = on; }

}  // namespace host

using host::FindWindowRecord;
using host::TheWindows;
using host::WindowRecord;

BOOL RegisterClass(const WNDCLASS* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr)
        return FALSE;
    // Window classes are shared by every instance of the program, so a class
    // is registered once.
    if (host::FindClass(windowClass->lpszClassName) != nullptr) return FALSE;
    auto record = std::make_unique<host::WindowClassRecord>();
    record->info = *windowClass;
    // The record keeps its own copy of the name and drops the caller's pointers, so those strings
    // need not outlast the call.
    record->name = windowClass->lpszClassName;
    record->info.lpszClassName = nullptr;
    record->info.lpszMenuName = nullptr;
    TheWindows().classes.push_back(std::move(record));
    return TRUE;
}

// Refused while a window of the class exists, because the window's record points to the class. The
// built-in classes are not in this list and give FALSE.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    auto& classes = TheWindows().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (host::SameName((*it)->name, className)) {
            for (const auto& [handle, window] : TheWindows().windows) {
                if (window->windowClass == it->get()) return FALSE;
            }
            classes.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

// The parent argument becomes the parent of a child window but the owner of any other, and menu is
// a child's control id. On failure the result is 0.
HWND CreateWindow(LPCSTR className, LPCSTR text, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID creationData) {
    const host::WindowClassRecord* windowClass = host::FindClass(className);
    if (windowClass == nullptr) return 0;
    bool child = (style & WS_CHILD) != 0;
    if (parent != 0 && FindWindowRecord(parent) == nullptr) return 0;
    if (child && parent == 0) return 0;
    HWND handle = host::NewHandle();
    if (handle == 0) return 0;
    // A default x sets y aside as well, and a default width the height: on a screen of 640 by 480
    // the window becomes 480 by 360.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = host::TheFramebuffer().width() * 3 / 4;
        height = host::TheFramebuffer().height() * 3 / 4;
    }
    auto owned = std::make_unique<WindowRecord>();
    WindowRecord& record = *owned;
    record.handle = handle;
    record.windowClass = windowClass;
    record.procedure = windowClass->info.lpfnWndProc;
    record.text = text != nullptr ? text : "";
    // WS_VISIBLE is held back: the window stays hidden while it handles its creation messages, and
    // ShowWindow at the end shows it with all that goes with it.
    record.style = style & ~WS_VISIBLE;
    record.instance = instance;
    record.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    record.enabled = (style & WS_DISABLED) == 0;
    if (child) {
        record.parent = parent;
        record.id = static_cast<int>(menu);
    } else {
        record.owner = parent;
    }
    if (windowClass->system && host::SameName(windowClass->name, "#32770"))
        record.dialog = std::make_unique<host::DialogState>();
    // The record has to be in the map before the first message, since SendMessage finds the
    // procedure through the handle.
    TheWindows().windows[handle] = std::move(owned);
    if (child) {
        FindWindowRecord(parent)->children.push_back(handle);
    } else {
        TheWindows().topLevel.insert(TheWindows().topLevel.begin(), handle);
        host::NormaliseZOrder();
    }
    // The procedure can refuse the window with 0 for WM_NCCREATE, in which case WM_CREATE is not
    // sent, or with -1 for WM_CREATE. The creation data is passed in lParam as it is, with no
    // structure around it.
    if (SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(creationData)) == 0 ||
        SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(creationData)) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    // The procedure may have destroyed its own window during creation.
    if (FindWindowRecord(handle) == nullptr) return 0;
    if ((style & WS_MAXIMIZE) != 0 && !child) ShowWindow(handle, SW_SHOWMAXIMIZED);
    else if ((style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
    return handle;
}

// Takes a window down in a fixed order: owned windows, hiding, WM_DESTROY, children, WM_NCDESTROY,
// then the record. The procedure can itself destroy the window at several of these steps, so the
// record is looked up again and a missing one counts as done.
BOOL DestroyWindow(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return FALSE;
    host::Windows& all = TheWindows();
    // Owned windows go first, as on the host.
    std::vector<HWND> owned;
    // Collected first, because each DestroyWindow takes entries out of the list this loop walks
    // through.
    for (HWND handle : all.topLevel) {
        WindowRecord* other = FindWindowRecord(handle);
        if (other != nullptr && other->owner == window) owned.push_back(handle);
    }
    for (HWND handle : owned) DestroyWindow(handle);
    record = FindWindowRecord(window);
    if (record == nullptr) return TRUE;
    if (record->visible) {
        if (record->parent == 0 && !record->dialog)
            host::TraceEvent("window " + host::Quoted(record->text) + " closed");
        // Keeps ShowWindow from also tracing the window as hidden, after it was traced as closed.
        record->closing = true;
        ShowWindow(window, SW_HIDE);
    }
    if (host::IsAncestor(window, all.focus)) all.focus = 0;
    SendMessage(window, WM_DESTROY, 0, 0);
    record = FindWindowRecord(window);
    if (record == nullptr) return TRUE;
    // A copy, as each child removes itself from its parent's list.
    std::vector<HWND> children = record->children;
    for (HWND child : children) DestroyWindow(child);
    SendMessage(window, WM_NCDESTROY, 0, 0);
    // Comes after the last message, so that messages posted and timers set during the teardown go
    // too, along with a mouse capture.
    host::ForgetWindow(window);
    record = FindWindowRecord(window);
    if (record == nullptr) return TRUE;
    if (WindowRecord* parent = FindWindowRecord(record->parent)) std::erase(parent->children, window);
    std::erase(all.topLevel, window);
    if (all.active == window) all.active = 0;
    // Frees the record; neither it nor a reference into it can be used from here on.
    all.windows.erase(window);
    return TRUE;
}

BOOL IsWindow(HWND window) { return FindWindowRecord(window) != nullptr; }

BOOL IsWindowVisible(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && host::ReallyVisible(*record);
}

void SetWindowText(HWND window, LPCSTR text) {
    // Sent as a message, so that a control can do more than store the text: static text, for one,
    // repaints itself.
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                        reinterpret_cast<LPARAM>(buffer)));
}

// Sets visibility and, for top-level windows, the maximised state and activation. The result tells
// whether the window's own flag was set before, not whether the call worked.
BOOL ShowWindow(HWND window, int command) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return FALSE;
    host::Windows& all = TheWindows();
    bool wasVisible = record->visible;
    bool show = command != SW_HIDE;
    bool topLevel = record->parent == 0;
    if (topLevel && command == SW_SHOWMAXIMIZED && !record->maximised) {
        // The place to return to is saved before the window grows. This comes before the window is
        // made visible, so one shown maximised from hidden is not painted at its small size first.
        record->restored = record->rect;
        record->maximised = true;
        host::PlaceWindow(*record, host::MaximisedRect(*record), true);
    } else if (topLevel && (command == SW_SHOWNORMAL || command == SW_RESTORE) && record->maximised) {
        record->maximised = false;
        host::PlaceWindow(*record, record->restored, true);
    }
    // Visibility stays as it is, so WM_SHOWWINDOW is not sent; a visible top-level window is still
    // activated, unless the command says otherwise.
    if (show == wasVisible) {
        if (show && topLevel && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE)
            host::ActivateWindow(window);
        return wasVisible ? TRUE : FALSE;
    }
    SendMessage(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    record = FindWindowRecord(window);
    if (record == nullptr) return wasVisible ? TRUE : FALSE;
    if (show) {
        record->visible = true;
        // A child shown inside a hidden parent is not invalidated now; that follows when the
        // parent is shown, as this goes down to the children.
        if (host::ReallyVisible(*record)) host::InvalidateWhole(*record, true);
        // Commands 8 and 4 show the window without activating it; SetWindowPos passes 8 for
        // SWP_NOACTIVATE.
        if (topLevel && command != 8 && command != 4) host::ActivateWindow(window);
        if (topLevel && record->dialog) {
            host::RequestSnapshot("dialog");
            if (!record->dialog->messageBox) host::TraceEvent("dialog " + host::DescribeDialog(window));
        } else if (topLevel) {
            host::TraceEvent("window " + host::Quoted(record->text) +
                             (record->maximised ? " shown maximised" : " shown"));
        }
    } else {
        // Has to be taken while the window is still marked visible, as VisibleRegion is empty for
        // a hidden one.
        host::Region uncovered = host::ReallyVisible(*record) ? host::VisibleRegion(*record, true) : host::Region();
        record->visible = false;
        host::ExposeScreen(uncovered);
        if (host::IsAncestor(window, all.focus)) {
            // Cleared first, so SetFocus finds no previous window and sends no WM_KILLFOCUS to the
            // one being hidden. A hidden child passes the focus to its parent.
            all.focus = 0;
            if (!topLevel) SetFocus(record->parent);
        }
        if (topLevel && all.active == window) host::ActivateWindow(host::NextToActivate(window));
        if (topLevel && !record->dialog && !record->closing)
            host::TraceEvent("window " + host::Quoted(record->text) + " hidden");
    }
    return wasVisible ? TRUE : FALSE;
}

// Paints the window and its children at once, by a direct WM_PAINT, without waiting for the queue
// to run out of other messages.
void UpdateWindow(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return;
    if (record->framePending && host::ReallyVisible(*record)) host::PaintFrame(*record);
    if (!record->update.Empty()) SendMessage(window, WM_PAINT, 0, 0);
    record = FindWindowRecord(window);
    if (record == nullptr) return;
    // A copy, since a child's paint procedure may create or destroy windows.
    std::vector<HWND> children = record->children;
    for (HWND child : children) UpdateWindow(child);
}

void GetWindowRect(HWND window, RECT* rect) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || rect == nullptr) return;
    host::PixelRect r = host::WindowScreenRect(*record);
    *rect = RECT{r.left, r.top, r.right, r.bottom};
}

void GetClientRect(HWND window, RECT* rect) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || rect == nullptr) return;
    host::PixelRect r = host::ClientScreenRect(*record);
    *rect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
}

void ScreenToClient(HWND window, POINT* point) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || point == nullptr) return;
    host::PixelRect r = host::ClientScreenRect(*record);
    point->x -= r.left;
    point->y -= r.top;
}

void ClientToScreen(HWND window, POINT* point) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || point == nullptr) return;
    host::PixelRect r = host::ClientScreenRect(*record);
    point->x += r.left;
    point->y += r.top;
}

void MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    SetWindowPos(window, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return FALSE;
    RECT rect = record->rect;
    if ((flags & SWP_NOMOVE) == 0) {
        // Right and bottom are shifted first, while left and top still hold the old values. For a
        // window from 10 to 110 moved to 30, right becomes 130, then left 30, and the width stays
        // 100.
        rect.right += x - rect.left;
        rect.bottom += y - rect.top;
        rect.left = x;
        rect.top = y;
    }
    if ((flags & SWP_NOSIZE) == 0) {
        rect.right = rect.left + std::max(width, 0);
        rect.bottom = rect.top + std::max(height, 0);
    }
    // A window moved without a repaint keeps its picture where it was; the
    // host would copy the pixels along. Here it paints itself anew either way,
    // which gives the same screen.
    host::PlaceWindow(*record, rect, true);
    if ((flags & SWP_NOZORDER) == 0 && record->parent == 0) {
        // Has to come before the topmost flag and the list change, as RepaintUncovered compares
        // against it.
        std::map<HWND, host::Region> before = host::VisibleParts();
        if (insertAfter == HWND_TOPMOST) record->topmost = true;
        else if (insertAfter == HWND_NOTOPMOST) record->topmost = false;
        auto& order = TheWindows().topLevel;
        std::erase(order, window);
        if (insertAfter == HWND_BOTTOM) {
            order.push_back(window);
        } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            order.insert(order.begin(), window);
        } else {
            // The window goes directly below insertAfter in the z-order, or to the top if that is
            // not a top-level window.
            auto after = std::find(order.begin(), order.end(), insertAfter);
            order.insert(after == order.end() ? order.begin() : after + 1, window);
        }
        host::NormaliseZOrder();
        host::RepaintUncovered(before);
    }
    if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? 8 : SW_SHOW);
    if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(window, SW_HIDE);
    return TRUE;
}

// For a top-level window this is the owner, or 0 if it has none.
HWND GetParent(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    return record->parent != 0 ? record->parent : record->owner;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return FALSE;
    bool wasDisabled = !record->enabled;
    bool now = enable != FALSE;
    if (record->enabled != now) {
        record->enabled = now;
        // A disabled window cannot keep the focus, and neither can a control inside it. It is
        // dropped without WM_KILLFOCUS.
        if (!now && host::IsAncestor(window, TheWindows().focus)) TheWindows().focus = 0;
        SendMessage(window, WM_ENABLE, now ? TRUE : FALSE, 0);
        // Looked up again after WM_ENABLE. The window itself is repainted because it may look
        // different when disabled; its children keep their own state.
        if (WindowRecord* again = FindWindowRecord(window); again != nullptr && host::ReallyVisible(*again))
            host::InvalidateWhole(*again, false);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && record->enabled ? TRUE : FALSE;
}

HWND SetFocus(HWND window) {
    host::Windows& all = TheWindows();
    HWND previous = all.focus;
    // An unknown handle leaves the focus where it is; 0 is allowed and takes it away from every
    // window.
    if (window != 0 && FindWindowRecord(window) == nullptr) return 0;
    if (window == previous) return previous;
    if (window != 0) {
        WindowRecord* top = host::TopLevelOf(FindWindowRecord(window));
        // Activation comes before the focus is set, because the default for WM_ACTIVATE may put
        // the focus on the top-level window, and the one asked for has to win.
        if (top != nullptr && top->handle != all.active) host::ActivateWindow(top->handle);
    }
    all.focus = window;
    if (FindWindowRecord(previous) != nullptr) SendMessage(previous, WM_KILLFOCUS, window, 0);
    // The procedure that lost the focus may have moved it on during WM_KILLFOCUS; then this window
    // no longer has it and must not be told so.
    if (all.focus == window && window != 0) SendMessage(window, WM_SETFOCUS, previous, 0);
    return previous;
}

HWND GetFocus(void) { return TheWindows().focus; }
HWND GetActiveWindow(void) { return TheWindows().active; }

HWND SetActiveWindow(HWND window) {
    HWND previous = TheWindows().active;
    host::ActivateWindow(window);
    return previous;
}

int GetDlgCtrlID(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record != nullptr ? record->id : 0;
}

// What a window does with messages its own procedure leaves alone. Those not listed, like those
// for an unknown window, give 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        record->text = text != nullptr ? text : "";
        // A top-level window may show its text in the caption, which belongs to the frame.
        if (record->parent == 0) record->framePending = true;
        return TRUE;
    }
    case WM_GETTEXT: {
        int size = static_cast<int>(wParam);
        char* buffer = reinterpret_cast<char*>(lParam);
        if (buffer == nullptr || size <= 0) return 0;
        // The size includes the closing zero: with 5, the text "Uninstall" is cut to "Unin" and
        // the result is 4.
        lstrcpyn(buffer, record->text.c_str(), size);
        return lstrlen(buffer);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(record->text.size());
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Nothing is drawn, but BeginPaint has the background erased and empties the update
        // region, so the window is not asked again.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = record->windowClass != nullptr ? record->windowClass->info.hbrBackground : 0;
        // With no brush the answer is 0, which BeginPaint passes on to the program as fErase.
        if (brush == 0) return 0;
        FillRect(static_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_NCPAINT:
        host::PaintFrame(*record);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before the comparison, so 0xF063 counts as SC_CLOSE,
        // 0xF060, too.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4) {
            WindowRecord* top = host::TopLevelOf(record);
            if (top != nullptr && (top->style & WS_SYSMENU) != 0)
                PostMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_ACTIVATE:
        // The focus stays with a control that already has it inside this window.
        if (wParam != 0 && !host::IsAncestor(window, GetFocus())) SetFocus(window);
        return 0;
    default:
        return 0;
    }
}

// Calls the procedure directly and returns its result, past the queue. The window may be gone when
// this returns. An unknown handle gives 0, the same as many real answers.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || record->procedure == nullptr) return 0;
    return record->procedure(window, message, wParam, lParam);
}

namespace host {

void FollowScreenSize() {
    // A copy, because PlaceWindow sends messages whose handlers may change the list.
    std::vector<HWND> order = TheWindows().topLevel;
    const Framebuffer& screen = TheFramebuffer();
    for (HWND handle : order) {
        WindowRecord* record = FindWindowRecord(handle);
        if (record == nullptr) continue;
        if (record->maximised) {
            PlaceWindow(*record, MaximisedRect(*record), true);
            continue;
        }
        // A window that no longer fits comes back into view, its top-left
        // corner first when it is larger than the screen.
        RECT r = record->rect;
        int width = r.right - r.left, height = r.bottom - r.top;
        // On a screen 640 wide, a window 200 wide at 500 moves to 440. One 800 wide would get
        // -160, which is raised to 0, so its left edge stays in view.
        int x = std::max(std::min<int>(r.left, screen.width() - width), 0);
        int y = std::max(std::min<int>(r.top, screen.height() - height), 0);
        if (x != r.left || y != r.top) PlaceWindow(*record, RECT{x, y, x + width, y + height}, true);
    }
    // The whole screen is exposed, also for windows that did not move, as the change of size
    // concerns all that is shown.
    ExposeScreen(Region(PixelRect{0, 0, TheFramebuffer().width(), TheFramebuffer().height()}));
}

}  // namespace host
