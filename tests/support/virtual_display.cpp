/*
 * Starts an Xvfb server for a test and plays the user on it: it finds windows by title, reads
 * their pixels and icons, and sends clicks, keys and close requests. Start must succeed first,
 * since the other methods use the connection it opens; the destructor closes that connection and
 * stops the server. Waiting is done by trying, looking at the deadline and pausing for 20
 * milliseconds. Pixels are held as 0xRRGGBB whether they come from a PNG or from a window, so the
 * two can be compared directly.
 */
#include "tests/support/virtual_display.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

Display* AsDisplay(void* display) { return static_cast<Display*>(display); }

bool Expired(Clock::time_point deadline) { return Clock::now() >= deadline; }

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// Gives an empty title when the window has no name or has gone. The bytes are copied by their
// count, without any conversion.
std::string TitleOf(Display* display, Window window) {
    XTextProperty property;
    std::string title;
    if (XGetWMName(display, window, &property) != 0 && property.value != nullptr) {
        title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return title;
}

// Searches depth first below `parent`, which is not compared itself, for a visible window with
// exactly this title. Returns 0 when there is none.
Window Find(Display* display, Window parent, const std::string& title) {
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // A window that vanished during the search counts as having no children.
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; i++) {
        XWindowAttributes attributes;
        // A viewable window is mapped along with all its ancestors, so one that is created but not
        // yet shown is not found.
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
            TitleOf(display, children[i]) == title)
            found = children[i];
        if (found == 0) found = Find(display, children[i], title);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// A window that went away between two calls is no failure of the test.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Leaves `picture` as it was when the file cannot be read or decoded.
bool ReadPng(const std::string& path, Picture* picture) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return false;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height);
    // Packs three bytes into one number: 255, 128, 0 becomes 0xFF8000.
    for (size_t i = 0; i < picture->pixels.size(); i++)
        picture->pixels[i] = (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    return true;
}

VirtualDisplay::~VirtualDisplay() {
    if (display_ != nullptr) XCloseDisplay(AsDisplay(display_));
    // Zero means that no server was started and -1 that fork failed. Passed to kill, either would
    // signal a whole group of processes instead of one.
    if (server_ > 0) {
        kill(server_, SIGTERM);
        if (WaitForExit(server_, 5000) == -1) waitpid(server_, nullptr, 0);
    }
}

bool VirtualDisplay::Start(int width, int height, std::string* error) {
    // Xvfb picks a free display number and writes it to the pipe.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        *error = "cannot make a pipe";
        return false;
    }
    // Width, height and depth as Xvfb takes them, such as "640x480x24".
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(pipeFds[1]);
    server_ = fork();
    if (server_ == 0) {
        close(pipeFds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when Xvfb could not be run. _exit keeps the child from carrying on as a
        // second copy of the test program or running its exit handlers.
        _exit(127);
    }
    // With the parent's copy of the write end closed, a server that dies early makes read return
    // 0, and the loop ends without waiting out the 20 seconds.
    close(pipeFds[1]);
    if (server_ < 0) {
        close(pipeFds[0]);
        *error = "cannot start Xvfb";
        return false;
    }
    std::string number;
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!Expired(deadline)) {
        struct pollfd ready = {pipeFds[0], POLLIN, 0};
        // Waits at most 100 milliseconds at a time, so the deadline is looked at even if nothing
        // arrives.
        if (poll(&ready, 1, 100) <= 0) continue;
        char chunk[16];
        ssize_t got = read(pipeFds[0], chunk, sizeof(chunk));
        if (got <= 0) break;
        // The number may come in pieces, and only the newline shows that it is complete: "1" may
        // be the start of "12".
        number.append(chunk, static_cast<size_t>(got));
        if (number.find('\n') != std::string::npos) break;
    }
    close(pipeFds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        *error = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    // "99" and a newline become the display name ":99".
    name_ = std::string(":").append(number, 0, number.find('\n'));
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) {
        *error = "cannot open the display " + name_;
        return false;
    }
    // Xlib's own handler ends the process on an error. With this one, a request for a vanished
    // window merely fails and its caller sees the result.
    XSetErrorHandler(IgnoreErrors);
    int event = 0, errorBase = 0, major = 0, minor = 0;
    // Click and Key send their input through XTEST.
    if (!XTestQueryExtension(AsDisplay(display_), &event, &errorBase, &major, &minor)) {
        *error = "the display has no XTEST extension";
        return false;
    }
    return true;
}

unsigned long VirtualDisplay::WaitForWindow(const std::string& title, int timeoutMs) {
    Display* display = AsDisplay(display_);
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The search comes before the look at the deadline, so even a timeout of 0 searches once.
        // On expiry the result is 0.
        Window found = Find(display, DefaultRootWindow(display), title);
        if (found != 0 || Expired(deadline)) return found;
        Pause();
    }
}

bool VirtualDisplay::Size(unsigned long window, int* width, int* height) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(AsDisplay(display_), window, &attributes) == 0) return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool VirtualDisplay::Capture(unsigned long window, Picture* picture) {
    int width = 0, height = 0;
    if (!Size(window, &width, &height)) return false;
    XImage* image = XGetImage(AsDisplay(display_), window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // The server refuses the image when, for instance, part of the window lies off the screen.
    if (image == nullptr) return false;
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; y++) {
        // Only the low 24 bits are kept, so that unused high bits cannot spoil a comparison.
        for (int x = 0; x < width; x++)
            picture->pixels[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
    XDestroyImage(image);
    return true;
}

bool VirtualDisplay::Icon(unsigned long window, Picture* icon) {
    Display* display = AsDisplay(display_);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &left, &data) != Success ||
        data == nullptr)
        return false;
    // 32-bit items come as longs: width, height, then ARGB pixels.
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    // Checks that all the pixels the header promises are there before any is read: a 32 by 32 icon
    // needs 2 + 1024 items. Only the first image in the property is used.
    bool whole = format == 32 && count >= 2 && items[0] > 0 && items[1] > 0 && count >= 2 + items[0] * items[1];
    if (whole) {
        icon->width = static_cast<int>(items[0]);
        icon->height = static_cast<int>(items[1]);
        icon->pixels.resize(items[0] * items[1]);
        // Masking drops the alpha byte.
        for (size_t i = 0; i < icon->pixels.size(); i++) icon->pixels[i] = static_cast<uint32_t>(items[2 + i]) & 0xFFFFFF;
    }
    XFree(data);
    return whole;
}

// A failed capture counts as a mismatch and is tried again. After a timeout `last` holds the
// latest picture captured, which a test can compare with the expected one.
bool VirtualDisplay::WaitForPicture(unsigned long window, const Picture& expected, int timeoutMs, Picture* last) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (Capture(window, last) && *last == expected) return true;
        if (Expired(deadline)) return false;
        Pause();
    }
}

void VirtualDisplay::Click(unsigned long window, int x, int y) {
    Display* display = AsDisplay(display_);
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTEST moves the pointer in root coordinates, so the point is translated first. The click
    // goes to whatever window is on top there.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    // Requests wait in Xlib's buffer until they are flushed; no reply is awaited here.
    XFlush(display);
}

void VirtualDisplay::Key(unsigned long window, unsigned long keysym) {
    Display* display = AsDisplay(display_);
    // No window manager runs to give the focus: the test gives it.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // The key is pressed with no modifier held, so the keysym of a capital letter types the small
    // one.
    KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// Sends the message a window manager sends for its close button. The program is only asked to
// close and does so itself.
void VirtualDisplay::Close(unsigned long window) {
    Display* display = AsDisplay(display_);
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Returns the exit code, or 128 plus the signal's number if a signal ended the child, so 137 for
// signal 9. A result of -1 means that waiting failed or time ran out.
int WaitForExit(pid_t child, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0) return -1;
        if (Expired(deadline)) {
            // The child is killed and then waited for, so that it does not stay behind as a
            // zombie.
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return -1;
        }
        Pause();
    }
}

}  // namespace testing_support
