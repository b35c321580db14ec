// What the launcher says when an uninstall is stopped: by a signal (Ctrl+C,
// a kill), or by the person's Cancel.
#ifndef QUARN_CLI_STOP_NOTE_H
#define QUARN_CLI_STOP_NOTE_H

#include <string>

namespace cli {

// The lines for a run with this journal (empty: none kept) or a dry run:
// that it was stopped, what became of the image, and how to go on.
std::string StopNote(const std::string& journal, bool dryRun);

// The summary of a run the person cancelled: "cancelled; nothing changed",
// or "cancelled; " and what the part that ran did.
std::string CancelledSummary(const std::string& summary, bool anythingChanged);

}  // namespace cli

#endif
