#include "installlog/appstate.h"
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

// Phases 1 and 2: the message follows the action, and only a file that was
// deleted is shown.
static void RemoveFiles(const RemovalPass* pass, ListKind kind)
{
    UINT prefixId = kind == PrivateFiles ? IDS_REMOVING_FILE : IDS_REMOVING_SYSTEM_FILE;
    for (int i = 0; i < ListCount(kind); i++) {
        if (appState.abortRequested)
            return;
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
        if (handled && RemoveInstalledFile(pass->dialog, entry->path, allowDelete))
            ShowStepWithPath(pass, prefixId, entry->path);
        appState.progressDone++;
    }
}

static void RemoveDirectories(const RemovalPass* pass)
{
    UINT prefixId = pass->type == Custom ? IDS_REMOVING_DIRECTORY : IDS_REMOVING_EMPTY_DIRECTORIES;
    for (int i = 0; i < ListCount(Directories); i++) {
        if (appState.abortRequested)
            return;
        PathEntry* entry = PathAt(Directories, i);
        if (EntryHandled(pass, entry->selected)) {
            // The stored path ends with a backslash; the tree is named without it.
            int length = lstrlen(entry->path);
            if (length > 0)
                entry->path[length - 1] = '\0';
            ShowStepWithPath(pass, prefixId, entry->path);
            // A drive's root is never a directory the installation made;
            // the parser lists none, and the pass never hands one on.
            char asDirectory[PATH_SIZE + 1];
            lstrcpyn(asDirectory, entry->path, PATH_SIZE);
            lstrcat(asDirectory, "\\");
            if (IsRemovableDirectory(asDirectory))
                RemoveTree(entry->path, pass->type == Custom);
        }
        appState.progressDone++;
    }
}

static void RemoveIniFiles(const RemovalPass* pass)
{
    for (int i = 0; i < ListCount(IniFiles); i++) {
        if (appState.abortRequested)
            return;
        PathEntry* entry = PathAt(IniFiles, i);
        if (EntryHandled(pass, entry->selected)) {
            ShowStepWithText(pass, IDS_REMOVING_INI_FILE, entry->path);
            SysSetAttributes(entry->path, 0);
            SysDeleteFile(entry->path);
        }
        appState.progressDone++;
    }
}

static void RestoreIniEdits(const RemovalPass* pass)
{
    for (int i = 0; i < ListCount(IniEdits); i++) {
        if (appState.abortRequested)
            return;
        IniEditEntry* entry = IniEditAt(i);
        if (EntryHandled(pass, entry->selected)) {
            ShowStepWithText(pass, IDS_EDITING_INI_FILE, entry->file);
            // Always a string, also when empty: the entry is rewritten, never deleted.
            WritePrivateProfileString(entry->section, entry->item, entry->oldValue, entry->file);
        }
        appState.progressDone++;
    }
}

// The platform keeps changed INI files and hives in memory, as Windows
// caches its profiles; each phase's changes reach the disk when it ends.
static void EndPhase(void)
{
    WritePrivateProfileString(NULL, NULL, NULL, NULL);
}

void RunRemoval(int type)
{
    static RemovalPass pass;
    if (type != Automatic && type != Custom)
        return;
    pass.type = type;
    for (int i = 0; i < PROGRESS_PREFIX_COUNT; i++)
        LoadString(appState.instance, IDS_REMOVING_FILE + i, pass.prefixes[i], PROGRESS_PREFIX_SIZE);

    appState.progressDone = 0;
    appState.progressTotal = 0;
    for (int kind = 0; kind < LIST_KIND_COUNT; kind++)
        appState.progressTotal = (short)(appState.progressTotal + ListCount((ListKind)kind));

    pass.dialog = 0;
    if (!appState.silent)
        pass.dialog = CreateDialog(appState.instance, MAKEINTRESOURCE(IDD_PROGRESS), appState.mainWindow,
                                   ProgressDlgProc);

    RemoveFiles(&pass, PrivateFiles);
    EndPhase();
    RemoveFiles(&pass, SystemFiles);
    EndPhase();
    RemoveDirectories(&pass);
    EndPhase();
    RemoveIniFiles(&pass);
    EndPhase();
    RestoreIniEdits(&pass);
    EndPhase();
    RemoveNewRegistryKeys(&pass);
    EndPhase();
    RestoreChangedRegistryKeys(&pass);
    EndPhase();
    RemoveProgmanIcons(&pass);
    EndPhase();

    if (!appState.silent && pass.dialog != 0)
        DestroyWindow(pass.dialog);
}
