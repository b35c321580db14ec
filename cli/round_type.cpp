/*
 * Keeps the first automatic or custom type that a run event reports between start and stop, for
 * later rounds to reuse.
 */
#include "cli/round_type.h"

#include "app/run_events.h"
#include "cli/run_listeners.h"

namespace cli {
namespace {

// One run at a time in the process, as the program is one.
RunTypeAnswer firstRoundsType = RunTypeAsk;

void TakeTypeChosen(const RunEvent* event, LPVOID) {
    // Cancelled or unshown dialogs leave RunTypeAsk in place, so a later choice can still be
    // taken.
    if (event->kind != RunTypeChosen || firstRoundsType != RunTypeAsk) return;
    if (event->type == RunTypeAutomatic) firstRoundsType = RunTypeGivenAutomatic;
    if (event->type == RunTypeCustom) firstRoundsType = RunTypeGivenCustom;
}

}  // namespace

void StartKeepingFirstRoundsType() {
    firstRoundsType = RunTypeAsk;
    AddRunEventListener(TakeTypeChosen, nullptr);
}

RunTypeAnswer FirstRoundsType() { return firstRoundsType; }

// FirstRoundsType must be read before this, since the kept answer is dropped here.
void StopKeepingFirstRoundsType() {
    RemoveRunEventListener(TakeTypeChosen);
    firstRoundsType = RunTypeAsk;
}

std::string RoundNote(int round, int rounds) {
    return "part " + std::to_string(round + 1) + " of " + std::to_string(rounds) + " of the log";
}

}  // namespace cli
