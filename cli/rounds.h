// Rounds: a log with more records of one kind than the program's lists hold
// (1,024 each) is finished in rounds, each round the unchanged program over
// the next part of the log, shown to it at the log's own path. Every part
// holds at most a list's worth of records of each kind, so nothing is left
// out; the directories come in the last parts, once every file of the log
// has had its round, and the log's own directory in the first of them only,
// so that its tree is walked once. A log that fits runs once, as it is.
#ifndef QUARN_CLI_ROUNDS_H
#define QUARN_CLI_ROUNDS_H

#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/listing_output.h"

namespace cli {

// The parts of a log's text: one, the text itself, when it fits the lists
// (or when it is not a log the program would read); else each part the
// log's header and the next groups of records that fit.
struct LogParts {
    std::vector<std::string> texts;
    // The part that offers the log's own directory: the one that ends the
    // log's files, and the first to hold its directories.
    size_t withLogDirectory = 0;
};
LogParts PartsOfLog(const std::string& text);

// Runs `round` once for each part of the log the command line names on the
// current machine, that part shown to the program at the log's path (a log
// that fits, or one that cannot be read here, runs once and is not shown),
// and the program told whether the part offers the log's own directory.
// `round` gets the round's number from 0 and the number of parts, and
// returns false to stop there. Returns the number of rounds run.
int RunInRounds(const std::string& commandLine, const std::function<bool(int round, int rounds)>& round);

// The rounds' listings as one: each kind's entries after those of the
// rounds before (an entry of a list of paths listed already is not listed
// again), the files not on the disk counted together.
class ListingMerger {
public:
    void Add(const Listing& round);
    const Listing& whole() const { return whole_; }

private:
    Listing whole_;
    std::map<std::string, std::unordered_set<std::string>> listed_;  // by kind: folded paths
};

}  // namespace cli

#endif
