// An X display of a test's own: Xvfb on a free display number, and what a
// person does at it: find a window by its title, look at it, type and click
// (through the XTEST extension, as real keys and buttons).
#ifndef QUARN_TESTS_SUPPORT_VIRTUAL_DISPLAY_H
#define QUARN_TESTS_SUPPORT_VIRTUAL_DISPLAY_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A picture as 0x00RRGGBB values, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Picture& other) const = default;
};

// Reads a PNG file (RGB or RGBA, 8 bits); false when it cannot.
bool ReadPng(const std::string& path, Picture* picture);

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb with one screen of this size; false with the reason.
    bool Start(int width, int height, std::string* error);
    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }

    // The top-level window with this title, waiting for it at most
    // `timeoutMs`; 0 when none came.
    unsigned long WaitForWindow(const std::string& title, int timeoutMs);
    // The window's size; false when it is gone.
    bool Size(unsigned long window, int* width, int* height);
    bool Capture(unsigned long window, Picture* picture);
    // The icon the window gives the desktop (_NET_WM_ICON, its first size).
    bool Icon(unsigned long window, Picture* icon);
    // Waits at most `timeoutMs` for the window to show exactly `expected`.
    bool WaitForPicture(unsigned long window, const Picture& expected, int timeoutMs, Picture* last);

    // A press and release of the left button at a point of the window.
    void Click(unsigned long window, int x, int y);
    // A key press and release (an X keysym: XK_Escape, XK_Return), to the window.
    void Key(unsigned long window, unsigned long keysym);
    // Asks the window to close, as a window manager's close button does.
    void Close(unsigned long window);

private:
    pid_t server_ = -1;
    std::string name_;
    void* display_ = nullptr;  // Display*
};

// Waits at most `timeoutMs` for a child process to end: its exit status,
// or -1 when it did not end in time (it is then killed).
int WaitForExit(pid_t child, int timeoutMs);

}  // namespace testing_support

#endif
