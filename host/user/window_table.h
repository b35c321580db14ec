// The windows and window classes of the session.
#ifndef QUARN_HOST_USER_WINDOW_TABLE_H
#define QUARN_HOST_USER_WINDOW_TABLE_H

#include <string>

#include "win16.h"

namespace host {

struct WindowClassRecord {
    WNDCLASS info;
    std::string name;
};

struct WindowRecord {
    HWND handle = 0;
    const WindowClassRecord* windowClass = nullptr;
    WNDPROC procedure = nullptr;
    std::string text;
    DWORD style = 0;
    HWND owner = 0;
    HINSTANCE instance = 0;
    RECT rect = {0, 0, 0, 0};
    bool visible = false;
    bool maximised = false;
};

// The window of a handle, or null for none or a destroyed one.
WindowRecord* FindWindowRecord(HWND window);
// Forgets every window and class (tests).
void ResetWindows();

}  // namespace host

#endif
