// What an undo would do to the files, said without doing it (--dry-run
// --undo): each record is judged on the disk as the undo's newer steps would
// have left it, kept here in memory, with the undo's own rules.
#ifndef QUARN_CLI_UNDO_PREVIEW_H
#define QUARN_CLI_UNDO_PREVIEW_H

#include <map>
#include <string>

#include "cli/journal_record.h"

namespace cli {

class UndoPreview {
public:
    // Judges a file record as UndoRecord would take it back; `action` says
    // what would be done.
    UndoResult Judge(const JournalRecord& record, bool finished, const std::string& journal, std::string* action,
                     std::string* why);

private:
    struct Entry {
        bool present = false;
        bool directory = false;
        bool knownContent = false;
        std::string content;
    };
    Entry Look(const std::string& hostPath) const;
    std::map<std::string, Entry> after_;  // what the undo would have left, by host path
};

}  // namespace cli

#endif
