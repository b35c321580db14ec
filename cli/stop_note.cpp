/*
 * Builds the closing words of an interrupted or cancelled run as plain strings; nothing is printed
 * and no state is kept here.
 */
#include "cli/stop_note.h"

namespace cli {

std::string StopNote(const std::string& journal, bool dryRun) {
    const std::string stopped = "quarn-uninstall: stopped before the uninstall was done; ";
    // The dry run is asked about first: it changed nothing, so neither a journal path nor the
    // warning about a missing journal may appear.
    if (dryRun) return stopped + "nothing was changed (a dry run).\n";
    if (journal.empty())
        return stopped + "what it removed so far stays removed, and without a journal (--no-journal) it cannot be "
                         "taken back; the same command again finishes it.\n";
    return stopped + "what it changed so far is in the journal " + journal +
           ".\nquarn-uninstall: to finish it: quarn-uninstall --resume " + journal +
           "\nquarn-uninstall: to take it back: quarn-uninstall --undo " + journal + "\n";
}

std::string CancelledSummary(const std::string& summary, bool anythingChanged) {
    return anythingChanged ? "cancelled; " + summary : "cancelled; nothing changed";
}

}  // namespace cli
