// Which changes of a journal an undo has taken back, kept in the journal
// (`undo-progress`, one sequence number a line) as it goes: an undo that was
// refused some changes, or was killed, is tried again from there, and never
// takes what it put back itself for something made again since.
#ifndef QUARN_CLI_UNDO_PROGRESS_H
#define QUARN_CLI_UNDO_PROGRESS_H

#include <set>
#include <string>

namespace cli {

class UndoProgress {
public:
    UndoProgress() = default;
    ~UndoProgress();
    UndoProgress(const UndoProgress&) = delete;
    UndoProgress& operator=(const UndoProgress&) = delete;

    // Reads what earlier undos of `journal` took back; `write`: this undo
    // adds to it. False with a sentence in `error` when it cannot be read or
    // written.
    bool Open(const std::string& journal, bool write, std::string* error);
    bool Taken(int sequence) const { return taken_.count(sequence) > 0; }
    // Notes a change as taken back (it reaches the disk with Flush, or as
    // the system writes it out).
    void Take(int sequence);
    void Flush();

private:
    std::set<int> taken_;
    int fd_ = -1;
};

}  // namespace cli

#endif
