/*
 * Hands each change to the observers and holds the dry-run switch, both kept once per process and
 * so shared by every Machine. A writer builds a Change, asks NoteChangeBefore, does the work only
 * if that returns true, and ends in FinishChange, which passes the outcome on and returns it. A
 * refusal found earlier goes straight to FinishChange.
 */
#include "host/machine/changes.h"

#include <array>

#include "host/machine/machine.h"

namespace host {
namespace {

// Both slots start null. ObserverSlot values index this array, so its size must grow with that
// enum.
std::array<ChangeObserver*, 2>& Observers() {
    static std::array<ChangeObserver*, 2> observers{};
    return observers;
}

bool dryRunFlag = false;

bool& DryRunFlag() { return dryRunFlag; }

}  // namespace

const char* ChangeKindName(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::DeleteFile: return "delete-file";
    case ChangeKind::RemoveDirectory: return "remove-directory";
    case ChangeKind::CreateDirectory: return "create-directory";
    case ChangeKind::SetAttributes: return "set-attributes";
    case ChangeKind::WriteFile: return "write-file";
    case ChangeKind::CreateKey: return "create-key";
    case ChangeKind::DeleteKey: return "delete-key";
    case ChangeKind::SetValue: return "set-value";
    case ChangeKind::DeleteValue: return "delete-value";
    }
    return "change";
}

void SetChangeObserver(ObserverSlot slot, ChangeObserver* observer) {
    Observers()[static_cast<size_t>(slot)] = observer;
}

bool ChangesObserved() {
    for (ChangeObserver* observer : Observers())
        if (observer != nullptr) return true;
    return false;
}

void SetDryRun(bool dryRun) { DryRunFlag() = dryRun; }
bool DryRun() { return DryRunFlag(); }

// The first refusal ends the loop, so a later slot may get After without having had Before.
bool NoteChangeBefore(const Change& change) {
    for (ChangeObserver* observer : Observers())
        if (observer != nullptr && !observer->Before(change)) return false;
    return true;
}

void NoteChangeAfter(const Change& change, int error) {
    for (ChangeObserver* observer : Observers())
        if (observer != nullptr) observer->After(change, error);
}

// The first answer other than kLeaveToDelete, be it 0 or an errno, settles it, and later observers
// are not asked.
int TakeFileAway(const Change& change, int directory, const std::string& name) {
    for (ChangeObserver* observer : Observers()) {
        if (observer == nullptr) continue;
        const int taken = observer->TakeFile(change, directory, name);
        if (taken != ChangeObserver::kLeaveToDelete) return taken;
    }
    return ChangeObserver::kLeaveToDelete;
}

void NoteImageWrite() {
    for (ChangeObserver* observer : Observers())
        if (observer != nullptr) observer->BeforeImageWrite();
}

int FinishChange(const Change& change, int error) {
    NoteChangeAfter(change, error);
    return error;
}

Change FileChange(ChangeKind kind, const Resolved& path) {
    Change change;
    change.kind = kind;
    if (!ChangesObserved()) return change;  // nobody reads its names
    // The full path stands in when no Windows path was recorded.
    change.path = path.windowsPath.empty() ? path.fullPath : path.windowsPath;
    change.hostPath = path.hostPath;
    // A path that does not exist keeps the default of 0.
    if (path.exists) change.oldAttributes = path.entry.attributes;
    return change;
}

int RefuseUnresolved(ChangeKind kind, const Resolved& path, int error) {
    if (error == kErrAmbiguousName) NoteChangeAfter(FileChange(kind, path), error);
    return error;
}

}  // namespace host
