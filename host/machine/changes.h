// The change record: every change the platform makes to the machine image
// passes through here, at the lowest writing layer (the Machine's file and
// directory operations and the registry's edits), before it is made and once
// it is made or refused. Observers see each one: a report, a journal. In a
// dry run nothing reaches the disk: the change is kept in the overlay
// (host/machine/overlay.h) and the hives are never saved, so later reads see
// the image as the change would have left it.
#ifndef QUARN_HOST_MACHINE_CHANGES_H
#define QUARN_HOST_MACHINE_CHANGES_H

#include <cstdint>
#include <string>

namespace host {

enum class ChangeKind {
    DeleteFile,
    RemoveDirectory,
    CreateDirectory,
    SetAttributes,
    WriteFile,      // a whole file replaced (an INI file, a shortcut)
    CreateKey,
    DeleteKey,      // a key and everything below it
    SetValue,
    DeleteValue,
};

const char* ChangeKindName(ChangeKind kind);  // "delete-file", "set-value", ...

// One change. Files are named by their Windows path ("C:\APP\A.EXE"), keys
// by their full registry path ("HKEY_LOCAL_MACHINE\Software\Classes\.snt").
struct Change {
    ChangeKind kind = ChangeKind::DeleteFile;
    std::string path;
    std::string hostPath;    // files: where it is on the Linux disk
    std::string valueName;   // values: the name ("" for the unnamed one)
    // What it was and what it becomes, as a person reads it: "attributes
    // 0x21", "dword:2", "\"Classic\"", "1024 bytes"; empty where none.
    std::string oldState;
    std::string newState;
    // Values: the old type and data (ANSI text with terminators for the
    // string types), when there was an old value.
    bool hadOld = false;
    uint32_t oldType = 0;
    std::string oldData;
    unsigned oldAttributes = 0;   // files: DOS attributes before the change
    // Values: the new type and data; whole files: the new content. A deleted
    // key: its values and subkeys, as DescribeKeyTree writes them.
    uint32_t newType = 0;
    std::string newData;
    // The states above as figures, for a report to give as data; -1 where
    // a figure does not apply. Values are given by their types and data.
    int64_t oldBytes = -1, newBytes = -1;          // a file's size
    int oldAttributeBits = -1, newAttributeBits = -1;
    bool oldLink = false;                          // a deleted link
    int oldValueCount = -1, oldSubkeyCount = -1;   // a deleted key
};

class ChangeObserver {
public:
    virtual ~ChangeObserver() = default;
    // Before the change reaches the disk (or, in a dry run, the overlay);
    // false stops it (a journal that could not keep what takes it back).
    virtual bool Before(const Change& change) {
        (void)change;
        return true;
    }
    // Once it is made (`error` 0) or refused (a DOS or registry error code);
    // a change refused before it was begun comes without Before.
    virtual void After(const Change& change, int error) {
        (void)change;
        (void)error;
    }
    // A file about to be deleted, as the entry `name` of the directory open
    // as `directory`: an observer that keeps deleted files (a journal) may
    // take the entry away itself, moving it where it keeps it. Returns 0
    // when it took it, kLeaveToDelete when the entry is to be unlinked as
    // usual, or an errno that refuses the deletion.
    static constexpr int kLeaveToDelete = -1;
    virtual int TakeFile(const Change& change, int directory, const std::string& name) {
        (void)change;
        (void)directory;
        (void)name;
        return kLeaveToDelete;
    }
    // A hive or a whole file of the image is about to be written over: what
    // the observer keeps of the changes in it must be on the disk first.
    virtual void BeforeImageWrite() {}
};

// One observer at a time per slot; null removes it. Slots are called in order.
enum class ObserverSlot { Report, Journal };
void SetChangeObserver(ObserverSlot slot, ChangeObserver* observer);

// A dry run keeps every change off the disk.
void SetDryRun(bool dryRun);
bool DryRun();

// True when an observer is set: the texts of a change (oldState, newState)
// are for them, and need not be made otherwise.
bool ChangesObserved();

// Called by the writing layer; false when an observer stops the change,
// which is then refused (and noted as refused).
bool NoteChangeBefore(const Change& change);
void NoteChangeAfter(const Change& change, int error);
// Asks the observers to take a file away before it is deleted (see
// ChangeObserver::TakeFile); kLeaveToDelete when none took it.
int TakeFileAway(const Change& change, int directory, const std::string& name);
// Said by the layer that writes hives and whole files, before it does.
void NoteImageWrite();
// NoteChangeAfter, returning `error`.
int FinishChange(const Change& change, int error);

// A file change of `path` (a Resolved of host/machine/machine.h).
struct Resolved;
Change FileChange(ChangeKind kind, const Resolved& path);

// A change asked through a path that could not be resolved: when a name on
// it is ambiguous (kErrAmbiguousName), the change is noted as refused with
// that error, so that what asked for it is seen to fail and why; any other
// error is a path that leads nowhere, and nothing is noted. Returns `error`.
int RefuseUnresolved(ChangeKind kind, const Resolved& path, int error);

}  // namespace host

#endif
