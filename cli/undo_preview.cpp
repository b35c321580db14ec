/*
 * Plays an undo through in memory, changing nothing on disk. Judge compares the entry as Look
 * reports it with what the record says, and on Done stores in after_ the state the undo would
 * leave; Look prefers that state to the disk. Records of one path must therefore come newest
 * first, on the same object.
 */
#include "cli/undo_preview.h"

#include <sys/stat.h>

#include "cli/journal_read.h"

namespace cli {

UndoPreview::Entry UndoPreview::Look(const std::string& hostPath) const {
    // Take two writes, A to B and then B to C, with C on disk: undoing the newer leaves B here,
    // which the older one needs to find; the disk would still say C and the older would be
    // skipped.
    if (auto found = after_.find(hostPath); found != after_.end()) return found->second;
    Entry entry;
    struct stat info {};
    if (lstat(hostPath.c_str(), &info) != 0) return entry;
    entry.present = true;
    entry.directory = S_ISDIR(info.st_mode);
    if (S_ISREG(info.st_mode)) {
        std::string ignored;
        // Content stays unknown for links, directories and files that could not be read within the
        // limit, and unknown content is not compared with a recorded one.
        entry.knownContent = ReadJournalFile(hostPath, host::kLargestWholeFile, &entry.content, &ignored);
    }
    return entry;
}

UndoResult UndoPreview::Judge(const JournalRecord& record, bool finished, const std::string& journal,
                              std::string* action, std::string* why) {
    const Entry now = Look(record.hostPath);
    Entry back;  // the entry as the undo would leave it
    switch (record.kind) {
    case host::ChangeKind::DeleteFile: {
        if (!record.existed) return UndoResult::NothingToDo;
        struct stat kept {};
        const bool held = !record.stored.empty() && lstat((journal + "/" + record.stored).c_str(), &kept) == 0;
        if (now.present) {
            // When `finished` is false, a standing entry is not taken for one made again.
            if (!finished || (!record.stored.empty() && !held) ||
                (now.knownContent && record.hasOldBytes && now.content == record.oldBytes))
                return UndoResult::NothingToDo;
            *why = "it was made again since";
            return UndoResult::Skipped;
        }
        if (!S_ISLNK(record.mode) && !held && !record.hasOldBytes) {
            if (!finished) return UndoResult::NothingToDo;
            *why = "the journal has lost it";
            return UndoResult::Skipped;
        }
        *action = S_ISLNK(record.mode) ? "the link made again" : "put back";
        back.present = true;
        back.knownContent = record.hasOldBytes;
        back.content = record.oldBytes;
        break;
    }
    case host::ChangeKind::RemoveDirectory:
        if (!record.existed) return UndoResult::NothingToDo;
        if (now.present) {
            if (!finished || now.directory) return UndoResult::NothingToDo;
            *why = "it was made again since";
            return UndoResult::Skipped;
        }
        *action = "made again";
        back.present = back.directory = true;
        break;
    case host::ChangeKind::CreateDirectory:
        if (!now.present) return UndoResult::NothingToDo;
        if (!now.directory) {
            *why = "it holds something now";
            return UndoResult::Skipped;
        }
        *action = "removed, if nothing stands in it";
        // `back` keeps its defaults, so older records find the path absent. Whether the directory
        // is empty is not looked at, hence the condition in the text.
        break;
    case host::ChangeKind::SetAttributes:
        if (!now.present) {
            *why = "it is gone";
            return finished ? UndoResult::Skipped : UndoResult::NothingToDo;
        }
        *action = "its mode and attributes given back";
        // Content is carried over so that an older write of the same file can still be compared.
        back = now;
        break;
    case host::ChangeKind::WriteFile: {
        const bool readable = now.present && now.knownContent;
        // With old A and new B, a file holding B is written back to A, one holding A needs
        // nothing, and one holding C is skipped. Where old and new are equal, the second test
        // sends the file on to NothingToDo.
        if (readable && now.content == record.newBytes && !(record.existed && now.content == record.oldBytes)) {
            *action = record.existed ? "its old content written back" : "removed (the run made it)";
            back.present = record.existed;
            back.knownContent = record.existed;
            back.content = record.oldBytes;
            break;
        }
        if ((record.existed && readable && now.content == record.oldBytes) || (!record.existed && !now.present))
            return UndoResult::NothingToDo;
        *why = "it was changed since";
        return UndoResult::Skipped;
    }
    default:
        return UndoResult::NothingToDo;
    }
    after_[record.hostPath] = back;
    return UndoResult::Done;
}

}  // namespace cli
