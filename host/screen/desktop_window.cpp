#include "host/screen/desktop_window.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "host/screen/ansi_text.h"
#include "host/screen/desktop_window_input.h"
#include "host/screen/framebuffer.h"
#include "host/screen/picture.h"
#include "host/screen/sdl_calls.h"
#include "host/screen/snapshot.h"
#include "win16.h"

namespace host {

namespace {

// SDL's functions, loaded before the first of them is called (by Start, or
// by ShowDesktopMessage), which say so when they cannot be.
const sdl::Calls& Sdl() { return *sdl::Load(nullptr); }

std::string Utf8Title(const std::string& ansi) {
    std::string title;
    for (char c : ansi) title += AnsiToUtf8(static_cast<unsigned char>(c));
    return title;
}

// The rows and columns in which two pictures of one size differ.
PixelRect Difference(const std::vector<Colour>& now, const std::vector<Colour>& before, int width, int height) {
    PixelRect changed{width, height, 0, 0};
    for (int y = 0; y < height; y++) {
        const Colour* a = &now[static_cast<size_t>(y) * width];
        const Colour* b = &before[static_cast<size_t>(y) * width];
        if (std::memcmp(a, b, static_cast<size_t>(width) * sizeof(Colour)) == 0) continue;
        int left = 0;
        while (left < width && a[left] == b[left]) left++;
        if (left == width) continue;
        int right = width;
        while (right > left && a[right - 1] == b[right - 1]) right--;
        changed.left = std::min(changed.left, left);
        changed.right = std::max(changed.right, right);
        changed.top = std::min(changed.top, y);
        changed.bottom = y + 1;
    }
    return changed.Empty() ? PixelRect{} : changed;
}

class DesktopWindow : public InteractiveScreen {
public:
    bool Start(const std::string& title, std::string* error) {
        std::string failure;
        if (sdl::Load(&failure) == nullptr) {
            *error = "cannot open the desktop window: " + failure;
            return false;
        }
        // Ctrl+C on the terminal that started us stops the program, as ever.
        Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        Sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        Sdl().SetHint(SDL_HINT_APP_NAME, "Quarn Uninstall");
        // The window's own pixels (shared memory on X11), not a GPU
        // renderer: that would make the window anew once it is shown, and
        // a software GL costs more processor time than the copy it saves.
        Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A click that brings the window forward also presses what it hits,
        // as on the host.
        Sdl().SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (!StartVideo(error)) return false;
        started_ = true;
        title_ = title;
        startGeneration_ = TheFramebuffer().generation();
        return true;
    }

    ~DesktopWindow() override {
        if (window_ != nullptr) Sdl().DestroyWindow(window_);
        if (started_) {
            Sdl().QuitSubSystem(SDL_INIT_VIDEO);
            Sdl().Quit();
        }
    }

    void SetTitle(const std::string& title) override {
        if (title == title_) return;
        title_ = title;
        if (window_ != nullptr) Sdl().SetWindowTitle(window_, Utf8Title(title_).c_str());
    }

    void SetIcon(int width, int height, const std::vector<uint32_t>& pixels) override {
        if (pixels.size() != static_cast<size_t>(width) * height) return;
        icon_ = pixels;
        iconWidth_ = width;
        iconHeight_ = height;
        if (window_ != nullptr) ShowIcon();
    }

    void Present() override {
        const Framebuffer& screen = TheFramebuffer();
        // Nothing painted yet (a silent run paints nothing): no window.
        if (window_ == nullptr) {
            if (screen.generation() == startGeneration_) return;
            Open();
        }
        if (screen.generation() != drawn_) {
            drawn_ = screen.generation();
            redrawn_ = true;
            std::string fontError;
            if (!DrawPicture(screen, DefaultFontPath(), &picture_, &fontError) && !warned_) {
                warned_ = true;
                std::fprintf(stderr, "quarn-uninstall: %s; the window shows no characters\n", fontError.c_str());
            }
        }
        Show(screen.width(), screen.height());
    }

    std::vector<InputEvent> WaitForInput(int milliseconds) override {
        Present();
        std::vector<InputEvent> events;
        if (window_ == nullptr) {
            // Waiting for input before anything was painted: the person
            // needs the window to give any.
            if (milliseconds >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
                return events;
            }
            Open();
        }
        // Sleeps until the display has something for us or the time is up.
        // SDL counts whole milliseconds and can wake one or two late, which
        // would stretch every timer period: it waits all but the last two,
        // and a plain sleep takes the rest exactly.
        SDL_Event event;
        bool got;
        if (milliseconds < 0) {
            got = Sdl().WaitEvent(&event) != 0;
        } else {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
            got = milliseconds > 2 && Sdl().WaitEventTimeout(&event, milliseconds - 2) != 0;
            if (!got) {
                std::this_thread::sleep_until(deadline);
                got = Sdl().PollEvent(&event) != 0;
            }
        }
        if (!got) return events;
        PointMapping mapping = Mapping();
        bool stop = false;
        do {
            if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                  event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
                exposed_ = true;
                mapping = Mapping();
            }
            input_.Translate(event, mapping, &events, &stop);
        } while (Sdl().PollEvent(&event) != 0);
        if (stop) Stop();
        if (exposed_) Present();
        return events;
    }

private:
    // Only a desktop will do: SDL would otherwise fall back to drawing on
    // the console or nowhere at all. SDL_VIDEODRIVER still chooses, if set.
    static bool StartVideo(std::string* error) {
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        std::vector<std::string> drivers;
        if (chosen != nullptr && *chosen != '\0') drivers.push_back(chosen);
        if (Set("WAYLAND_DISPLAY")) drivers.push_back("wayland");
        if (Set("DISPLAY")) drivers.push_back("x11");
        if (drivers.empty()) {
            *error = "cannot open the desktop window: there is no display (DISPLAY or WAYLAND_DISPLAY)";
            return false;
        }
        std::string failures;
        for (const std::string& driver : drivers) {
            Sdl().SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
            if (Sdl().InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
            failures += (failures.empty() ? "" : "; ") + std::string(Sdl().GetError());
        }
        const char* display = std::getenv("DISPLAY");
        *error = "cannot open the desktop window" +
                 (display != nullptr && *display != '\0' ? " on the display " + std::string(display) : std::string()) +
                 ": " + failures;
        return false;
    }

    static bool Set(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    }

    void Open() {
        const Framebuffer& screen = TheFramebuffer();
        int scale = 1;
        SDL_Rect usable;
        if (Sdl().GetDisplayUsableBounds(0, &usable) == 0)
            scale = StartingScale(screen.width(), screen.height(), usable.w, usable.h);
        window_ = Sdl().CreateWindow(Utf8Title(title_).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   screen.width() * scale, screen.height() * scale,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) {
            // Nobody could answer the program, which would wait for ever.
            std::fprintf(stderr, "quarn-uninstall: cannot open the desktop window: %s\n", Sdl().GetError());
            std::exit(2);
        }
        Sdl().SetWindowMinimumSize(window_, screen.width(), screen.height());
        ShowIcon();
        exposed_ = true;
    }

    void ShowIcon() {
        if (icon_.empty()) return;
        SDL_Surface* icon = Sdl().CreateRGBSurfaceWithFormatFrom(icon_.data(), iconWidth_, iconHeight_, 32,
                                                               iconWidth_ * 4, SDL_PIXELFORMAT_XBGR8888);
        if (icon == nullptr) return;
        Sdl().SetWindowIcon(window_, icon);
        Sdl().FreeSurface(icon);
    }

    PointMapping Mapping() const {
        PointMapping mapping;
        const Framebuffer& screen = TheFramebuffer();
        mapping.screenWidth = screen.width();
        mapping.screenHeight = screen.height();
        if (window_ == nullptr) return mapping;
        int pointsWide = 0, pointsHigh = 0, pixelsWide = 0, pixelsHigh = 0;
        Sdl().GetWindowSize(window_, &pointsWide, &pointsHigh);
        SDL_Surface* surface = Sdl().GetWindowSurface(window_);
        if (surface != nullptr) {
            pixelsWide = surface->w;
            pixelsHigh = surface->h;
        }
        if (pointsWide > 0 && pixelsWide > 0) mapping.pixelsPerPointX = static_cast<double>(pixelsWide) / pointsWide;
        if (pointsHigh > 0 && pixelsHigh > 0) mapping.pixelsPerPointY = static_cast<double>(pixelsHigh) / pointsHigh;
        mapping.placement = PlaceScreen(screen.width(), screen.height(), pixelsWide, pixelsHigh);
        return mapping;
    }

    // Puts what changed since the last showing into the window (all of it
    // after an exposure or a resize).
    void Show(int width, int height) {
        const size_t size = static_cast<size_t>(width) * height;
        SDL_Surface* surface = Sdl().GetWindowSurface(window_);
        if (surface == nullptr || (picture_.size() != size && shown_.size() != size)) return;
        bool whole = exposed_ || shown_.size() != size || surface->w != surfaceWidth_ || surface->h != surfaceHeight_;
        if (!whole && !redrawn_) return;
        // The picture drawn last, or after an exposure alone, the one shown.
        std::vector<Colour>& now = redrawn_ && picture_.size() == size ? picture_ : shown_;
        PixelRect changed = whole ? PixelRect{0, 0, width, height} : Difference(now, shown_, width, height);
        if (!changed.Empty()) {
            SDL_Surface* source = Sdl().CreateRGBSurfaceWithFormatFrom(now.data(), width, height, 32, width * 4,
                                                                     SDL_PIXELFORMAT_XBGR8888);
            if (source == nullptr) return;
            WindowPlacement placement = PlaceScreen(width, height, surface->w, surface->h);
            if (whole) Sdl().FillRect(surface, nullptr, Sdl().MapRGB(surface->format, 0, 0, 0));
            SDL_Rect from{changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
            SDL_Rect to{placement.left + from.x * placement.scale, placement.top + from.y * placement.scale,
                        from.w * placement.scale, from.h * placement.scale};
            bool drawn = placement.scale == 1 ? Sdl().UpperBlit(source, &from, surface, &to) == 0
                                              : Sdl().UpperBlitScaled(source, &from, surface, &to) == 0;
            Sdl().FreeSurface(source);
            if (!drawn) return;
            if (whole) Sdl().UpdateWindowSurface(window_);
            else Sdl().UpdateWindowSurfaceRects(window_, &to, 1);
        }
        if (&now != &shown_) std::swap(picture_, shown_);
        redrawn_ = false;
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
        exposed_ = false;
    }

    // Ctrl+C stops the program at once, as at the terminal.
    [[noreturn]] static void Stop() {
        raise(SIGINT);
        std::_Exit(128 + SIGINT);
    }

    bool started_ = false;
    SDL_Window* window_ = nullptr;
    std::string title_;
    uint64_t startGeneration_ = 0;
    uint64_t drawn_ = ~0ULL;
    std::vector<Colour> picture_;  // the framebuffer with its glyphs, drawn last
    std::vector<Colour> shown_;    // what the window shows
    bool redrawn_ = false;         // picture_ is newer than shown_
    std::vector<uint32_t> icon_;   // the main window's icon, 0x00BBGGRR
    int iconWidth_ = 0, iconHeight_ = 0;
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    bool exposed_ = false;
    bool warned_ = false;
    DesktopWindowInput input_;
};

class DesktopWindowPerson : public Person {
public:
    explicit DesktopWindowPerson(std::unique_ptr<DesktopWindow> window) : window_(std::move(window)) {}

    // The window answers boxes, dialogs and the file-open dialog with its
    // keys and mouse.
    int AnswerMessageBox(const MessageBoxQuestion&) override { return IDCANCEL; }
    bool ChooseFile(const FileQuestion&, std::string*) override { return false; }
    InteractiveScreen* screen() override { return window_.get(); }

private:
    std::unique_ptr<DesktopWindow> window_;
};

}  // namespace

bool DesktopWindowAvailable() { return true; }

namespace {

pid_t messageParent = 0;

// SDL draws the box in a child process of its own on X11: that child goes
// with the launcher, so that a killed launcher leaves no box behind.
void GoWithTheParent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have gone before the call above.
    if (getppid() != messageParent) _exit(1);
}

}  // namespace

void ShowDesktopMessage(const std::string& text) {
    // The fork handler is registered once for the process, however many messages.
    static bool registered = false;
    if (!registered) {
        messageParent = getpid();
        pthread_atfork(nullptr, nullptr, GoWithTheParent);
        registered = true;
    }
    if (sdl::Load(nullptr) == nullptr) return;
    Sdl().ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quarn Uninstall", text.c_str(), nullptr);
}

std::unique_ptr<Person> MakeDesktopWindowPerson(const std::string& title, std::string* error) {
    auto window = std::make_unique<DesktopWindow>();
    if (!window->Start(title, error)) return nullptr;
    return std::make_unique<DesktopWindowPerson>(std::move(window));
}

}  // namespace host
