/*
 * Keeps one process-wide replacement text and its path: ShowLog overwrites the previous pair,
 * StopShowingLog clears it, and ShownLogText returns a pointer into it, whose text changes with
 * the next of those calls.
 */
#include "host/kernel/shown_log.h"

#include <cctype>
#include <cstring>

namespace host {
namespace {

struct Shown {
    bool active = false;
    std::string path;
    std::string text;
};

Shown& TheShown() {
    static Shown shown;
    return shown;
}

}  // namespace

void ShowLog(const std::string& windowsPath, std::string text) {
    Shown& shown = TheShown();
    shown.active = true;
    shown.path = windowsPath;
    shown.text = std::move(text);
}

void StopShowingLog() { TheShown() = Shown(); }

const std::string* ShownLogText(const char* path) {
    const Shown& shown = TheShown();
    // Equal lengths let the loop index both paths with one counter.
    if (!shown.active || path == nullptr || std::strlen(path) != shown.path.size()) return nullptr;
    for (size_t i = 0; i < shown.path.size(); i++)
        if (std::tolower(static_cast<unsigned char>(path[i])) != std::tolower(static_cast<unsigned char>(shown.path[i])))
            return nullptr;
    return &shown.text;
}

}  // namespace host
