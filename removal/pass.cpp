#include "app/appstate.h"
#include "installlog/inventory.h"
#include "installlog/textutil.h"
#include "removal/pass_state.h"
#include "removal/removal.h"
#include "resources/resource_ids.h"
#include "system/filesys.h"
#include "system/hostmode.h"
#include "ui/progress.h"

LPCSTR PassPrefix(const RemovalPass* pass, UINT stringId)
{
    UINT index = stringId - IDS_REMOVING_FILE;
    return index < PROGRESS_PREFIX_COUNT ? pass->prefixes[index] : "";
}

BOOL EntryHandled(const RemovalPass* pass, short selected)
{
    return pass->type == Automatic || selected != 0;
}

void ShowStepWithText(const RemovalPass* pass, UINT prefixId, LPCSTR item)
{
    lstrcpyn(appState.messageText, PassPrefix(pass, prefixId), MESSAGE_SIZE);
    lstrcatn(appState.messageText, item, MESSAGE_SIZE);
    ShowProgressStep(pass->dialog, appState.messageText);
}

void ShowStepWithPath(const RemovalPass* pass, UINT prefixId, LPCSTR path)
{
    lstrcpyn(appState.messageText, PassPrefix(pass, prefixId), MESSAGE_SIZE);
    AbbreviatePath(appState.messageText, path);
    ShowProgressStep(pass->dialog, appState.messageText);
}

static void SetOutcome(PassOutcome* outcome, int result, int reason)
{
    outcome->result = result;
    outcome->reason = reason;
}

void RemoveLogFirst(LPCSTR logPath)
{
    PublishPhaseBegun(RunTheLog);
    PublishItemBegun(RunTheLog, 0, logPath);
    SysDeleteFile(logPath);
    EndItem(RunTheLog, 0, PathExists(logPath) ? RunFailed : RunHandled, RunNoReason);
}

// Phases 1 and 2: the message follows the action, and only a file that was
// deleted is shown.
static BOOL RemoveFiles(const RemovalPass* pass, ListKind kind)
{
    UINT prefixId = kind == PrivateFiles ? IDS_REMOVING_FILE : IDS_REMOVING_SYSTEM_FILE;
    PublishPhaseBegun((RunList)kind);
    for (int i = 0; i < ListCount(kind); i++) {
        if (appState.abortRequested) {
            PublishNotReached((RunList)kind, i);
            return FALSE;
        }
        PublishItemBegun((RunList)kind, i, NULL);
        PathEntry* entry = PathAt(kind, i);
        BOOL chosen = pass->type == Custom && entry->selected != 0;
        BOOL handled;
        int allowDelete;
        if (kind == PrivateFiles) {
            handled = EntryHandled(pass, entry->selected);
            allowDelete = 1;
        } else {
            // On a Win95 host every system file releases its shared count.
            handled = chosen || hostMode == Win95;
            allowDelete = chosen ? 1 : 0;
        }
        PassOutcome outcome = {RunSkipped, RunNotSelected, 0, 0, 0};
        if (!handled && pass->type == Automatic)
            SetOutcome(&outcome, RunKept, RunSystemFileNotChosen);
        if (handled && RemoveInstalledFile(pass->dialog, entry->path, allowDelete, &outcome))
            ShowStepWithPath(pass, prefixId, entry->path);
        PublishItemEnded((RunList)kind, i, &outcome);
        appState.progressDone++;
    }
    return TRUE;
}

// Removes one directory of the list, named as it is listed: without the
// backslash its record keeps at the end.
static void RemoveListedDirectory(const RemovalPass* pass, UINT prefixId, LPCSTR listed, PassOutcome* outcome)
{
    char path[PATH_SIZE];
    lstrcpyn(path, listed, PATH_SIZE);
    int length = lstrlen(path);
    if (length > 0)
        path[length - 1] = '\0';
    BOOL existed = PathExists(path);
    ShowStepWithPath(pass, prefixId, path);
    // A drive's root is never a directory the installation made; the
    // parser lists none, and the pass never hands one on.
    if (IsRemovableDirectory(listed))
        RemoveTree(path, pass->type == Custom);
    if (!existed) {
        SetOutcome(outcome, RunSkipped, RunNotFound);
    } else if (!PathExists(path)) {
        SetOutcome(outcome, RunHandled, RunNoReason);
    } else {
        // Still there with nothing in it: something refused its removal.
        outcome->filesLeft = CountFilesLeft(path);
        SetOutcome(outcome, outcome->filesLeft > 0 ? RunKept : RunFailed, RunNotEmpty);
    }
}

static BOOL RemoveDirectories(const RemovalPass* pass)
{
    UINT prefixId = pass->type == Custom ? IDS_REMOVING_DIRECTORY : IDS_REMOVING_EMPTY_DIRECTORIES;
    PublishPhaseBegun(RunDirectories);
    for (int i = 0; i < ListCount(Directories); i++) {
        if (appState.abortRequested) {
            PublishNotReached(RunDirectories, i);
            return FALSE;
        }
        PublishItemBegun(RunDirectories, i, NULL);
        PathEntry* entry = PathAt(Directories, i);
        PassOutcome outcome = {RunSkipped, RunNotSelected, 0, 0, 0};
        if (EntryHandled(pass, entry->selected))
            RemoveListedDirectory(pass, prefixId, entry->path, &outcome);
        PublishItemEnded(RunDirectories, i, &outcome);
        appState.progressDone++;
    }
    return TRUE;
}

static BOOL RemoveIniFiles(const RemovalPass* pass)
{
    PublishPhaseBegun(RunIniFiles);
    for (int i = 0; i < ListCount(IniFiles); i++) {
        if (appState.abortRequested) {
            PublishNotReached(RunIniFiles, i);
            return FALSE;
        }
        PublishItemBegun(RunIniFiles, i, NULL);
        PathEntry* entry = PathAt(IniFiles, i);
        PassOutcome outcome = {RunSkipped, RunNotSelected, 0, 0, 0};
        if (EntryHandled(pass, entry->selected)) {
            ShowStepWithText(pass, IDS_REMOVING_INI_FILE, entry->path);
            BOOL existed = PathExists(entry->path);
            SysSetAttributes(entry->path, 0);
            SysDeleteFile(entry->path);
            if (!existed)
                SetOutcome(&outcome, RunSkipped, RunNotFound);
            else
                SetOutcome(&outcome, PathExists(entry->path) ? RunFailed : RunHandled, RunNoReason);
        }
        PublishItemEnded(RunIniFiles, i, &outcome);
        appState.progressDone++;
    }
    return TRUE;
}

static BOOL RestoreIniEdits(const RemovalPass* pass)
{
    PublishPhaseBegun(RunIniEdits);
    for (int i = 0; i < ListCount(IniEdits); i++) {
        if (appState.abortRequested) {
            PublishNotReached(RunIniEdits, i);
            return FALSE;
        }
        PublishItemBegun(RunIniEdits, i, NULL);
        IniEditEntry* entry = IniEditAt(i);
        PassOutcome outcome = {RunSkipped, RunNotSelected, 0, 0, 0};
        if (EntryHandled(pass, entry->selected)) {
            ShowStepWithText(pass, IDS_EDITING_INI_FILE, entry->file);
            // Always a string, also when empty: the entry is rewritten, never deleted.
            BOOL written = WritePrivateProfileString(entry->section, entry->item, entry->oldValue, entry->file);
            SetOutcome(&outcome, written ? RunHandled : RunFailed, RunNoReason);
        }
        PublishItemEnded(RunIniEdits, i, &outcome);
        appState.progressDone++;
    }
    return TRUE;
}

// The platform keeps changed INI files and hives in memory, as Windows
// caches its profiles; each phase's changes reach the disk when it ends.
static void EndPhase(void)
{
    WritePrivateProfileString(NULL, NULL, NULL, NULL);
}

static BOOL RemovePrivateFiles(const RemovalPass* pass)
{
    return RemoveFiles(pass, PrivateFiles);
}

static BOOL RemoveSystemFiles(const RemovalPass* pass)
{
    return RemoveFiles(pass, SystemFiles);
}

// The eight phases, in the order of the lists; FALSE from one stops the pass.
typedef BOOL (*PhaseProc)(const RemovalPass* pass);
#define PHASE_COUNT 8
static const PhaseProc phases[PHASE_COUNT] = {
    RemovePrivateFiles, RemoveSystemFiles, RemoveDirectories, RemoveIniFiles,
    RestoreIniEdits, RemoveNewRegistryKeys, RestoreChangedRegistryKeys, RemoveProgmanIcons,
};

void RunRemoval(int type)
{
    // Static, kept off the small stack of a 16-bit program: it holds every phase's prefix.
    static RemovalPass pass;
    if (type != Automatic && type != Custom)
        return;
    pass.type = type;
    for (int i = 0; i < PROGRESS_PREFIX_COUNT; i++)
        LoadString(appState.instance, IDS_REMOVING_FILE + i, pass.prefixes[i], PROGRESS_PREFIX_SIZE);

    appState.progressDone = 0;
    appState.progressTotal = 0;
    appState.abortRequested = 0;
    for (int kind = 0; kind < LIST_KIND_COUNT; kind++)
        appState.progressTotal = (short)(appState.progressTotal + ListCount((ListKind)kind));

    pass.dialog = 0;
    if (!appState.silent)
        pass.dialog = CreateDialog(appState.instance, MAKEINTRESOURCE(IDD_PROGRESS), appState.mainWindow,
                                   ProgressDlgProc);

    // Each phase runs only when the one before it was not stopped; what a
    // phase changed is written when it ends, stopped or not.
    for (int phase = 0; phase < PHASE_COUNT; phase++) {
        BOOL goOn = phases[phase](&pass);
        EndPhase();
        if (!goOn)
            break;
    }

    if (!appState.silent && pass.dialog != 0)
        DestroyWindow(pass.dialog);
    PublishPassEnded(appState.abortRequested != 0);
}
