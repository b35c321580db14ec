#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "host/screen/trace.h"
#include "host/user/window_table.h"
#include "host/user/message_queue.h"

namespace host {

namespace {

struct Windows {
    std::vector<std::unique_ptr<WindowClassRecord>> classes;
    std::map<HWND, WindowRecord> windows;
    HWND nextHandle = 0x100;
};

Windows& TheWindows() {
    static Windows windows;
    return windows;
}

bool SameName(const std::string& a, const char* b) {
    if (b == nullptr || a.size() != std::char_traits<char>::length(b)) return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

const WindowClassRecord* FindClass(const char* name) {
    for (const auto& record : TheWindows().classes) {
        if (SameName(record->name, name)) return record.get();
    }
    return nullptr;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

WindowRecord* FindWindowRecord(HWND window) {
    auto found = TheWindows().windows.find(window);
    return found == TheWindows().windows.end() ? nullptr : &found->second;
}

void ResetWindows() {
    TheWindows().windows.clear();
    TheWindows().classes.clear();
    TheWindows().nextHandle = 0x100;
}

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
    record->name = windowClass->lpszClassName;
    record->info.lpszClassName = nullptr;
    record->info.lpszMenuName = nullptr;
    TheWindows().classes.push_back(std::move(record));
    return TRUE;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    auto& classes = TheWindows().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (host::SameName((*it)->name, className)) {
            classes.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

HWND CreateWindow(LPCSTR className, LPCSTR text, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU, HINSTANCE instance, LPVOID creationData) {
    const host::WindowClassRecord* windowClass = host::FindClass(className);
    if (windowClass == nullptr) return 0;
    if (parent != 0 && FindWindowRecord(parent) == nullptr) return 0;
    HWND handle = TheWindows().nextHandle++;
    WindowRecord& record = TheWindows().windows[handle];
    record.handle = handle;
    record.windowClass = windowClass;
    record.procedure = windowClass->info.lpfnWndProc;
    record.text = text != nullptr ? text : "";
    record.style = style;
    record.owner = parent;
    record.instance = instance;
    record.rect = {x, y, x + width, y + height};
    if (SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(creationData)) == 0 ||
        SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(creationData)) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    if (FindWindowRecord(handle) == nullptr) return 0;
    if ((style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL DestroyWindow(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return FALSE;
    // Owned windows go first, as on the host.
    std::vector<HWND> owned;
    for (const auto& [handle, other] : TheWindows().windows) {
        if (other.owner == window) owned.push_back(handle);
    }
    for (HWND handle : owned) DestroyWindow(handle);
    if (record->visible) host::TraceEvent("window " + host::Quoted(record->text) + " closed");
    SendMessage(window, WM_DESTROY, 0, 0);
    SendMessage(window, WM_NCDESTROY, 0, 0);
    host::ForgetWindowMessages(window);
    TheWindows().windows.erase(window);
    return TRUE;
}

BOOL IsWindow(HWND window) { return FindWindowRecord(window) != nullptr; }

BOOL IsWindowVisible(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && record->visible;
}

void SetWindowText(HWND window, LPCSTR text) {
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                        reinterpret_cast<LPARAM>(buffer)));
}

BOOL ShowWindow(HWND window, int command) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return FALSE;
    bool wasVisible = record->visible;
    bool show = command != SW_HIDE;
    record->maximised = command == SW_SHOWMAXIMIZED;
    if (show != wasVisible) {
        record->visible = show;
        SendMessage(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        host::TraceEvent("window " + host::Quoted(record->text) +
                         (show ? (record->maximised ? " shown maximised" : " shown") : " hidden"));
    }
    return wasVisible ? TRUE : FALSE;
}

void UpdateWindow(HWND) {}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        record->text = text != nullptr ? text : "";
        return TRUE;
    }
    case WM_GETTEXT: {
        int size = static_cast<int>(wParam);
        char* buffer = reinterpret_cast<char*>(lParam);
        if (buffer == nullptr || size <= 0) return 0;
        lstrcpyn(buffer, record->text.c_str(), size);
        return lstrlen(buffer);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(record->text.size());
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return 0;
    }
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || record->procedure == nullptr) return 0;
    return record->procedure(window, message, wParam, lParam);
}
