/*
 * Shares the program's single run event slot among several listeners: HandOn fills it while the
 * list has entries.
 */
#include "cli/run_listeners.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace cli {
namespace {

std::vector<std::pair<RunEventProc, LPVOID>>& Listeners() {
    static std::vector<std::pair<RunEventProc, LPVOID>> listeners;
    return listeners;
}

void HandOn(const RunEvent* event, LPVOID) {
    // A copy: a listener may remove itself.
    const auto listeners = Listeners();
    // A listener removed by another during this event is still called for it, so its context must
    // outlive the loop.
    for (const auto& [listener, context] : listeners) listener(event, context);
}

}  // namespace

void AddRunEventListener(RunEventProc listener, LPVOID context) {
    // Adding a listener again moves it to the end with the new context, so it never runs twice per
    // event.
    RemoveRunEventListener(listener);
    Listeners().emplace_back(listener, context);
    SetRunEventProc(HandOn, nullptr);
}

void RemoveRunEventListener(RunEventProc listener) {
    auto& listeners = Listeners();
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [&](const auto& entry) { return entry.first == listener; }),
                    listeners.end());
    if (listeners.empty()) SetRunEventProc(nullptr, nullptr);
}

}  // namespace cli
