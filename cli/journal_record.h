// One record of a run's journal: a change as it was about to be made, with
// the state it found, and how undo takes it back.
#ifndef QUARN_CLI_JOURNAL_RECORD_H
#define QUARN_CLI_JOURNAL_RECORD_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/machine/changes.h"
#include "host/machine/machine.h"

namespace cli {

struct JournalRecord {
    int sequence = 0;
    host::ChangeKind kind = host::ChangeKind::DeleteFile;
    std::string path;       // Windows path, or the key's full path
    std::string hostPath;   // files
    std::string valueName;  // values
    // Files, as found before the change.
    bool existed = false;
    uint32_t mode = 0;      // st_mode
    bool hasDosAttribute = false;
    std::string dosAttribute;  // the raw user.DOSATTRIB
    std::string linkTarget;
    // A deleted file or link kept in the journal (moved or copied there):
    // its name below the journal's directory ("files/c/APP/A.EXE").
    std::string stored;
    int64_t mtime = 0;
    int64_t mtimeNs = 0;
    // Values.
    bool hadOld = false;
    uint32_t oldType = 0;
    uint32_t newType = 0;
    // What takes it back: a removed file's bytes, a rewritten file's old and
    // new content, a value's old and new data, a removed key's description.
    bool hasOldBytes = false;
    std::string oldBytes;
    bool hasNewBytes = false;
    std::string newBytes;
};

// Text fields escaped so that a record is one line of tab-separated fields.
std::string Escape(const std::string& text);
std::string Unescape(const std::string& text);

// The record as it is appended to the journal: its bytes first ("blob" lines,
// each followed by its bytes), then the "change" line, so that a record cut
// short by a kill is never read as whole.
std::string FormatRecord(const JournalRecord& record);
// The complete records of a journal's "changes" file (a last line cut short
// by a kill is left out) and, by sequence number, the result of those that
// were finished.
bool ReadRecords(const std::string& path, std::vector<JournalRecord>* records, std::map<int, int>* results);

bool IsValueKind(host::ChangeKind kind);

// Takes away the temporary files that writes killed before their rename left
// beside `hostPath` (only such writes make files of that name).
void RemoveLeftoverWrites(const std::string& hostPath);

// True when the directory of `hostPath` lies on one of the machine's drives.
bool InsideDrives(const std::string& hostPath, const host::Machine& machine);

enum class UndoResult { Done, NothingToDo, Skipped };
// Takes one change back; `finished`: the change is known to have been made.
// `journal`: the directory that holds the files the run kept.
UndoResult UndoRecord(const JournalRecord& record, bool finished, host::Machine& machine, const std::string& journal,
                      std::string* why);
// True when the image holds what the record's value or rewritten file held
// before its change. Hives and INI files are written back once a phase, so a
// run killed between two write-backs leaves a value or file as one of the
// states before its later changes.
bool IsAsBefore(const JournalRecord& record, host::Machine& machine);
// Whether the hive that holds the key of a registry record (`keyPath`, the
// key's full path) keeps changes it could not write.
bool HiveUnwritten(const std::string& keyPath, host::Machine& machine);
// Changes whose "done" tells that they were made in memory, not that they
// reached the disk: the hives' and INI files' (written back later).
bool WrittenBackLater(host::ChangeKind kind);

}  // namespace cli

#endif
