// "Select Leftovers to Remove": the list of leftovers in the look of the
// uninstall's own selection dialogs, with Select All and Select None,
// Continue and Cancel. Shown through the platform, so every person (the
// screen, plain text, scripted answers) answers it as the others.
#ifndef QUARN_CLI_LEFTOVERS_DIALOG_H
#define QUARN_CLI_LEFTOVERS_DIALOG_H

#include <vector>

#include "cli/leftovers/leftover.h"

namespace cli::leftovers {

// The line a leftover shows: its kind, its place and what is known of it.
std::string LeftoverLine(const Leftover& leftover);

// Shows the dialog with each leftover's line, the preselected ones
// selected. True for Continue, with `chosen[i]` the state of line i; false
// for Cancel or a dialog that could not be shown.
bool ChooseLeftovers(const std::vector<Leftover>& leftovers, std::vector<bool>* chosen);

}  // namespace cli::leftovers

#endif
