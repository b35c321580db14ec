// What the pass tells the run's listener: each phase, each item as it is
// begun with the line --list shows for it, and what became of it.
#include "app/run_events.h"
#include "installlog/inventory.h"
#include "removal/pass_state.h"

// Turns the pass's progress into RunEvent records, zeroed first so unset fields stay 0 or null,
// and hands them to PublishRunEvent one at a time. An item's begun and ended events are matched by
// list and index alone, so callers must send them in pairs. The loops further down emit such pairs
// for items that no phase handled. Lists are cast between RunList and ListKind without conversion,
// which holds only while this assertion does.
static_assert((int)RunPrivateFiles == (int)PrivateFiles && (int)RunSystemFiles == (int)SystemFiles &&
                  (int)RunDirectories == (int)Directories && (int)RunIniFiles == (int)IniFiles &&
                  (int)RunIniEdits == (int)IniEdits && (int)RunNewRegKeys == (int)NewRegKeys &&
                  (int)RunChangedRegKeys == (int)ChangedRegKeys && (int)RunIcons == (int)Icons &&
                  RUN_LIST_COUNT == LIST_KIND_COUNT + 1,
              "the seam numbers the lists as the inventory does");

#define ITEM_LINE_SIZE 600

void PublishPhaseBegun(RunList list)
{
    RunEvent event = {};
    event.kind = RunPhaseBegun;
    event.list = list;
    PublishRunEvent(&event);
}

// The file an item names: its path for the lists of files and directories
// (a directory without its record's backslash), the INI file of an INI
// edit; empty for the others.
static void ItemPath(RunList list, int index, LPSTR path, int size)
{
    // Emptied first, so the early returns below still leave a terminated string.
    path[0] = '\0';
    if (list == RunIniEdits) {
        IniEditEntry* entry = IniEditAt(index);
        if (entry != NULL)
            lstrcpyn(path, entry->file, size);
        return;
    }
    if (list != RunPrivateFiles && list != RunSystemFiles && list != RunDirectories && list != RunIniFiles)
        return;
    PathEntry* entry = PathAt((ListKind)list, index);
    if (entry == NULL)
        return;
    lstrcpyn(path, entry->path, size);
    int length = lstrlen(path);
    // "C:\APP\" is published as "C:\APP"; the length test keeps an empty path from being indexed
    // at -1.
    if (list == RunDirectories && length > 0 && path[length - 1] == '\\')
        path[length - 1] = '\0';
}

// A NULL text means the line and path are looked up in the inventory; a given text serves as both,
// as RemoveLogFirst needs for the log. Both buffers live in this frame, so the event's pointers
// are valid only until PublishRunEvent returns.
static void PublishItem(RunEventKind kind, RunList list, int index, LPCSTR text)
{
    char line[ITEM_LINE_SIZE];
    char path[PATH_SIZE];
    if (text == NULL) {
        InventoryLineText((ListKind)list, index, line, sizeof(line));
        text = line;
        ItemPath(list, index, path, sizeof(path));
    } else {
        lstrcpyn(path, text, sizeof(path));
    }
    RunEvent event = {};
    event.kind = kind;
    event.list = list;
    event.index = index;
    event.text = text;
    event.path = path;
    PublishRunEvent(&event);
}

void PublishItemBegun(RunList list, int index, LPCSTR text)
{
    PublishItem(RunItemBegun, list, index, text);
}

void PublishItemEnded(RunList list, int index, const PassOutcome* outcome)
{
    RunEvent event = {};
    event.kind = RunItemEnded;
    event.list = list;
    event.index = index;
    event.result = outcome->result;
    event.reason = outcome->reason;
    event.countBefore = outcome->countBefore;
    event.countAfter = outcome->countAfter;
    event.filesLeft = outcome->filesLeft;
    PublishRunEvent(&event);
}

void EndItem(RunList list, int index, int result, int reason)
{
    PassOutcome outcome = {result, reason, 0, 0, 0};
    PublishItemEnded(list, index, &outcome);
}

// The file travels in the event's text, while its path field stays null. ConfirmSharedDelete sends
// this between the item's begun and ended events, also when no box was shown.
void PublishQuestionAnswered(LPCSTR path, BOOL yes, int answeredBy)
{
    RunEvent event = {};
    event.kind = RunQuestionAnswered;
    event.question = RunRemoveSharedFile;
    event.text = path;
    event.answerYes = yes;
    event.answeredBy = answeredBy;
    PublishRunEvent(&event);
}

// Must be called before the item at index is begun, or that item would be reported twice. Stopping
// at index 2 of 5 system files reports 2, 3 and 4, then the later lists from 0.
void PublishNotReached(RunList from, int index)
{
    for (int list = from; list < LIST_KIND_COUNT; list++) {
        for (int i = list == from ? index : 0; i < ListCount((ListKind)list); i++) {
            PublishItemBegun((RunList)list, i, NULL);
            EndItem((RunList)list, i, RunSkipped, RunNotReached);
        }
    }
}

void PublishPassNotRun(int reason)
{
    for (int list = 0; list < LIST_KIND_COUNT; list++) {
        for (int i = 0; i < ListCount((ListKind)list); i++) {
            PublishItemBegun((RunList)list, i, NULL);
            EndItem((RunList)list, i, RunSkipped, reason);
        }
    }
}

// Listed items get this single event, with no ended event to follow.
void PublishInventoryListed(void)
{
    for (int list = 0; list < LIST_KIND_COUNT; list++) {
        for (int i = 0; i < ListCount((ListKind)list); i++)
            PublishItem(RunItemListed, (RunList)list, i, NULL);
    }
}

void PublishPassEnded(BOOL stopped)
{
    RunEvent event = {};
    event.kind = RunPassEnded;
    event.stopped = stopped;
    PublishRunEvent(&event);
}
