// The SDL2 functions the desktop window calls, found in the library when a
// window (or a message box) is first wanted. Linked in, SDL and the
// libraries it needs (audio, X11, Wayland and theirs, some sixty) would be
// loaded by every run, window or not, and take half of its start-up.
#ifndef QUARN_HOST_SCREEN_SDL_CALLS_H
#define QUARN_HOST_SCREEN_SDL_CALLS_H

#include <SDL.h>

#include <string>

// Each function by its name without "SDL_" (the blits by the functions
// their macros stand for).
#define QUARN_SDL_CALLS(CALL)                                                                           \
    CALL(CreateRGBSurfaceWithFormatFrom) CALL(CreateWindow) CALL(DestroyWindow) CALL(FillRect)           \
    CALL(FreeSurface) CALL(GetDisplayUsableBounds) CALL(GetError) CALL(GetWindowSize)                    \
    CALL(GetWindowSurface) CALL(InitSubSystem) CALL(MapRGB) CALL(PollEvent) CALL(Quit) CALL(QuitSubSystem) \
    CALL(SetHint) CALL(SetWindowIcon) CALL(SetWindowMinimumSize) CALL(SetWindowTitle)                    \
    CALL(ShowSimpleMessageBox) CALL(UpdateWindowSurface) CALL(UpdateWindowSurfaceRects) CALL(UpperBlit)  \
    CALL(UpperBlitScaled) CALL(WaitEvent) CALL(WaitEventTimeout)

namespace host::sdl {

struct Calls {
#define QUARN_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    QUARN_SDL_CALLS(QUARN_SDL_POINTER)
#undef QUARN_SDL_POINTER
};

// The library's functions, loaded on the first call; null when it cannot
// be loaded here, or lacks one of them, `*error` then saying why.
const Calls* Load(std::string* error);

}  // namespace host::sdl

#endif
