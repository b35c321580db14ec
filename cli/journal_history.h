// Keeping the journals tidy: listing them (for one image or for all), with
// what each takes on the disk and which interrupted run a resumed one
// finished; finding an image's newest; and forgetting (removing) journals.
#ifndef QUARN_CLI_JOURNAL_HISTORY_H
#define QUARN_CLI_JOURNAL_HISTORY_H

#include <cstdio>
#include <string>
#include <vector>

#include "cli/journal.h"

namespace cli {

// The lines of a resumed run's description that name the journal of the run
// it finishes, and that run's log and title.
std::string DescribeResumedRun(const std::string& earlier);

// The journals below `root` of the image at `prefix`, or of every image when
// `prefix` is empty, oldest first.
std::vector<JournalSummary> JournalsOf(const std::string& root, const std::string& prefix);

// One line a journal: when it started, its image, the log, the title, done
// or interrupted (and by which run it was resumed, or which run it
// finished), undone or not undone, what it takes on the disk, its directory.
void PrintHistory(const std::vector<JournalSummary>& journals, std::FILE* out);

// The newest journal of the image at `prefix` below `root` ("" when none).
std::string NewestJournal(const std::string& root, const std::string& prefix);

// "journal: DIR (holds 40 MiB; quarn-uninstall --undo DIR takes the run back)"
std::string JournalHoldingText(const std::string& journal);

// How a removal is asked for: `assumeYes` answers Yes; otherwise a line
// is read from `answers` (y or yes), a question having been put on `out`.
struct ForgetQuestion {
    bool assumeYes = false;
    std::FILE* answers = stdin;
    std::FILE* out = stderr;
};

// Removes the journal in `directory`: one that was undone without asking,
// others once the question is answered Yes. Returns 0 when removed, 3 when
// declined (or nobody answered), 2 when it is no journal or cannot be
// removed (said on `question.out`).
int ForgetJournal(const std::string& directory, const ForgetQuestion& question);
// The same for every journal below `root` of `prefix` (of every image when
// empty) that started more than `days` days ago; one question for all
// those not undone.
int ForgetJournalsOlderThan(const std::string& root, const std::string& prefix, double days,
                            const ForgetQuestion& question);

}  // namespace cli

#endif
