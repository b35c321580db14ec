// A run in rounds asks how to uninstall once: the type the first round was
// given (in its dialog, or by /A) is given in advance to the rounds after
// it, so that they show no type dialog of their own.
#ifndef QUARN_CLI_ROUND_TYPE_H
#define QUARN_CLI_ROUND_TYPE_H

#include <string>

#include "app/program_entry.h"

namespace cli {

// Listens for the uninstall type the first round is given.
void StartKeepingFirstRoundsType();
// The answer for the rounds after the first: the first round's type, or
// RunTypeAsk when it chose none (cancelled, or no dialog could be shown).
RunTypeAnswer FirstRoundsType();
void StopKeepingFirstRoundsType();

// What the person is told before each round of a run of several:
// "part 2 of 3 of the log".
std::string RoundNote(int round, int rounds);

}  // namespace cli

#endif
