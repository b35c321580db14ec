/*
 * Opens the SDL2 shared library at run time and fills a table of function pointers from it, one
 * for each name in the QUARN_SDL_CALLS list. Load does this while initialising a static, so the
 * first caller pays for it and later ones get the same table or the same failure. The table is
 * handed out only when every pointer was found.
 */
#include "host/screen/sdl_calls.h"

#include <dlfcn.h>

namespace host::sdl {

namespace {

// The library's run-time name, as Debian's libsdl2-2.0-0 installs it.
constexpr const char kLibrary[] = "libSDL2-2.0.so.0";

bool Resolve(void* library, Calls* calls, std::string* error) {
    bool found = true;
// CreateWindow, for one, is looked up as "SDL_CreateWindow" and cast to its field's type. After a
// miss the remaining names are skipped, so the error names the first one lacking.
#define QUARN_SDL_RESOLVE(name)                                                                  \
    if (found) {                                                                                 \
        calls->name = reinterpret_cast<decltype(calls->name)>(dlsym(library, "SDL_" #name));    \
        if (calls->name == nullptr) {                                                            \
            *error = std::string(kLibrary) + " lacks SDL_" #name;                                 \
            found = false;                                                                       \
        }                                                                                        \
    }
    QUARN_SDL_CALLS(QUARN_SDL_RESOLVE)
#undef QUARN_SDL_RESOLVE
    return found;
}

}  // namespace

const Calls* Load(std::string* error) {
    // Loaded once for the process, and never let go: SDL keeps threads and
    // handlers of its own once it has run.
    static std::string failure;
    static const Calls* const loaded = [] () -> const Calls* {
        void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            failure = "cannot load " + std::string(kLibrary) + (why != nullptr ? ": " + std::string(why) : "");
            return nullptr;
        }
        static Calls calls;
        if (!Resolve(library, &calls, &failure)) return nullptr;
        return &calls;
    }();
    // A failed load is not tried again: later calls get the stored message.
    if (loaded == nullptr && error != nullptr) *error = failure;
    return loaded;
}

}  // namespace host::sdl
