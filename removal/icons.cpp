// Phase 8: the Program Manager items the installation added, over DDE.
// The groups are read once into the conversation's group texts; what is
// removed is marked there, so that later entries see the groups as they now
// are.
#include <stdlib.h>

#include "app/appstate.h"
#include "installlog/inventory.h"
#include "removal/pass_state.h"
#include "removal/progman_state.h"
#include "resources/resource_ids.h"
#include "ui/progress.h"

#define DDE_REPLY_SIZE 8192
#define PROGMAN_NAME_SIZE 256
#define PROGMAN_COMMAND_SIZE 256
#define REQUEST_TIMEOUT 5000
#define EXECUTE_TIMEOUT 1000
#define DATA_IS_HANDLE 0xFFFFFFFF
#define MARK '*'

static char replyBuffer[DDE_REPLY_SIZE];
// Whether the last reply did not fit the buffer.
static BOOL replyCut;

// The instance serves nothing: what DDEML tells it (a disconnect, a server
// registered or gone) needs no answer.
HDDEDATA CALLBACK ProgmanDdeCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, DWORD, DWORD)
{
    return 0;
}

// Past the next carriage return and the line feed after it.
static LPSTR SkipLine(LPSTR text)
{
    while (*text != '\0' && *text != '\r')
        text++;
    if (*text == '\r') {
        text++;
        if (*text != '\0')
            text++;
    }
    return text;
}

// The text from `start` to the next double quote on the same line, into
// `out` when it is shorter than `size`. FALSE without a closing quote;
// `*length` is its length either way, and `*after` points past the quote.
static BOOL ReadQuoted(LPSTR start, LPSTR out, int size, int* length, LPSTR* after)
{
    int count = 0;
    while (start[count] != '\0' && start[count] != '\r' && start[count] != '"')
        count++;
    if (start[count] != '"')
        return FALSE;
    *length = count;
    *after = start + count + 1;
    if (count < size)
        lstrcpyn(out, start, count + 1);
    else
        out[0] = '\0';
    return TRUE;
}

// Makes the reply that DdeGetData copied a terminated text. A reply that
// does not fit with its terminator keeps only its whole lines: a cut line
// would name another group or item.
static void TerminateReply(DWORD copied)
{
    replyCut = FALSE;
    if (copied < DDE_REPLY_SIZE) {
        replyBuffer[copied] = '\0';
        return;
    }
    for (int i = 0; i < DDE_REPLY_SIZE; i++) {
        if (replyBuffer[i] == '\0')
            return;
    }
    replyCut = TRUE;
    int end = DDE_REPLY_SIZE - 1;
    while (end >= 2 && !(replyBuffer[end - 2] == '\r' && replyBuffer[end - 1] == '\n'))
        end--;
    replyBuffer[end < 2 ? 0 : end] = '\0';
}

// Requests an item of Program Manager into the reply buffer; FALSE when no
// data came back.
static BOOL RequestProgmanItem(LPCSTR itemName)
{
    HSZ item = DdeCreateStringHandle(progmanState.ddeInstance, itemName, CP_WINANSI);
    HDDEDATA data = DdeClientTransaction(NULL, 0, progmanState.conversation, item, CF_TEXT, XTYP_REQUEST,
                                         REQUEST_TIMEOUT, NULL);
    if (item != 0)
        DdeFreeStringHandle(progmanState.ddeInstance, item);
    if (data == 0)
        return FALSE;
    DWORD copied = DdeGetData(data, (LPBYTE)replyBuffer, DDE_REPLY_SIZE, 0);
    DdeFreeDataHandle(data);
    TerminateReply(copied);
    return TRUE;
}

// A copy of the reply, allocated to its length plus one; NULL when memory ran out.
static LPSTR CopyOfReply(void)
{
    LPSTR copy = (LPSTR)malloc((size_t)lstrlen(replyBuffer) + 1);
    if (copy != NULL)
        lstrcpy(copy, replyBuffer);
    return copy;
}

void LoadProgmanGroups(void)
{
    char groupName[PROGMAN_NAME_SIZE];
    // Every slot starts empty; each keeps the allocation it has.
    for (int slot = 0; slot < PROGMAN_GROUP_SLOTS; slot++) {
        if (progmanState.groups[slot] != NULL)
            progmanState.groups[slot][0] = '\0';
    }
    if (DdeInitialize(&progmanState.ddeInstance, ProgmanDdeCallback, CBF_FAIL_ALLSVRXACTIONS, 0) != DMLERR_NO_ERROR)
        return;
    HSZ progman = DdeCreateStringHandle(progmanState.ddeInstance, "PROGMAN", CP_WINANSI);
    progmanState.conversation = DdeConnect(progmanState.ddeInstance, progman, progman, NULL);
    if (progmanState.conversation == 0)
        return;
    if (!RequestProgmanItem("GROUPS"))
        return;
    free(progmanState.groupListText);
    progmanState.groupListText = CopyOfReply();
    if (progmanState.groupListText == NULL)
        return;

    int slot = 0;
    LPSTR line = progmanState.groupListText;
    // Groups past the 128th that answer are left out of the search.
    while (*line != '\0' && slot < PROGMAN_GROUP_SLOTS) {
        int length = 0;
        while (line[length] != '\0' && line[length] != '\r')
            length++;
        // A name too long for the buffer is left out, never cut into another.
        if (length > 0 && length < PROGMAN_NAME_SIZE) {
            lstrcpyn(groupName, line, length + 1);
            if (RequestProgmanItem(groupName)) {
                LPSTR text = CopyOfReply();
                if (text != NULL && progmanState.groups[slot] != NULL) {
                    free(progmanState.groups[slot]);
                    progmanState.groups[slot] = text;
                    progmanState.groupCut[slot] = replyCut;
                    slot++;
                } else {
                    free(text);
                }
            }
        }
        line = SkipLine(line);
    }
}

BOOL SendProgmanCommand(LPCSTR text)
{
    if (progmanState.conversation == 0)
        return FALSE;
    HDDEDATA data = DdeCreateDataHandle(progmanState.ddeInstance, (LPBYTE)text, (DWORD)lstrlen(text) + 1, 0, 0, 0, 0);
    return DdeClientTransaction((LPBYTE)(uintptr_t)data, DATA_IS_HANDLE, progmanState.conversation, 0, 0,
                                XTYP_EXECUTE, EXECUTE_TIMEOUT, NULL) != 0;
}

// A name that the command syntax would read otherwise unquoted: one that
// holds a separator or a bracket, or begins or ends with a blank, which
// would be dropped.
static BOOL NeedsQuotes(LPCSTR name)
{
    int length = lstrlen(name);
    if (length > 0 && (name[0] == ' ' || name[0] == '\t' || name[length - 1] == ' ' || name[length - 1] == '\t'))
        return TRUE;
    for (int i = 0; i < length; i++) {
        char c = name[i];
        if (c == ',' || c == '(' || c == ')' || c == '[' || c == ']')
            return TRUE;
    }
    return FALSE;
}

static BOOL HoldsQuote(LPCSTR name)
{
    for (; *name != '\0'; name++) {
        if (*name == '"')
            return TRUE;
    }
    return FALSE;
}

// The command of `format` (one "%s") carrying the name, quoted when it must
// be. FALSE for a name no command can carry as it is, a double quote in it
// or a command longer than the buffer, rather than one that names another.
static BOOL FormatNamedCommand(LPSTR command, LPCSTR format, LPCSTR name)
{
    if (HoldsQuote(name))
        return FALSE;
    BOOL quoted = NeedsQuotes(name);
    int length = lstrlen(format) - 2 + lstrlen(name) + (quoted ? 2 : 0);
    if (length >= PROGMAN_COMMAND_SIZE)
        return FALSE;
    char argument[PROGMAN_COMMAND_SIZE];
    if (quoted)
        wnsprintf(argument, PROGMAN_COMMAND_SIZE, "\"%s\"", name);
    else
        lstrcpy(argument, name);
    wnsprintf(command, PROGMAN_COMMAND_SIZE, format, argument);
    return TRUE;
}

// The commands that remove one item of a group, and the group after it.
struct ItemCommands {
    char showMinimised[PROGMAN_COMMAND_SIZE];
    char showNormal[PROGMAN_COMMAND_SIZE];
    char deleteItem[PROGMAN_COMMAND_SIZE];
    char deleteGroup[PROGMAN_COMMAND_SIZE];
};

static BOOL FormatGroupCommands(ItemCommands* commands, LPCSTR groupName)
{
    return FormatNamedCommand(commands->showMinimised, "[ShowGroup(%s,2)]", groupName) &&
           FormatNamedCommand(commands->showNormal, "[ShowGroup(%s,1)]", groupName) &&
           FormatNamedCommand(commands->deleteGroup, "[DeleteGroup(%s)]", groupName);
}

int MarkGroupIfEmpty(LPSTR text)
{
    LPSTR line = SkipLine(text);
    while (*line != '\0') {
        if (*line == '"')
            return 0;
        line = SkipLine(line);
    }
    text[0] = MARK;
    return 1;
}

// Removes the item of one line when it matches the entry; a group whose
// reply was cut is kept even when all it showed is gone. TRUE when Program
// Manager deleted the item.
static BOOL RemoveLineIfMatching(LPSTR text, BOOL whole, LPCSTR groupName, ItemCommands* commands, LPSTR line,
                                 const IconEntry* entry)
{
    char itemName[PROGMAN_NAME_SIZE];
    char command[PROGMAN_NAME_SIZE];
    int nameLength;
    int commandLength;
    LPSTR after;
    if (line[0] != '"' || !ReadQuoted(line + 1, itemName, PROGMAN_NAME_SIZE, &nameLength, &after))
        return FALSE;
    if (after[0] != ',' || after[1] != '"' || !ReadQuoted(after + 2, command, PROGMAN_NAME_SIZE, &commandLength, &after))
        return FALSE;
    // An item that no DeleteItem can name is left alone.
    if (nameLength >= PROGMAN_NAME_SIZE || !FormatNamedCommand(commands->deleteItem, "[DeleteItem(%s)]", itemName))
        return FALSE;
    // A command line longer than an entry's can equal none; an empty one in
    // the log names no command line at all.
    BOOL sameCommand = entry->command[0] != '\0' && commandLength < PROGMAN_NAME_SIZE &&
                       lstrcmp(command, entry->command) == 0;
    BOOL sameName = lstrcmp(groupName, entry->group) == 0 && lstrcmp(itemName, entry->name) == 0;
    if (!sameCommand && !sameName)
        return FALSE;
    line[0] = MARK;
    SendProgmanCommand(commands->showMinimised);
    SendProgmanCommand(commands->showNormal);
    BOOL deleted = SendProgmanCommand(commands->deleteItem);
    if (whole && MarkGroupIfEmpty(text))
        SendProgmanCommand(commands->deleteGroup);
    return deleted;
}

int RemoveProgmanItem(int index)
{
    int deleted = 0;
    IconEntry* entry = IconAt(index);
    if (entry == NULL)
        return 0;
    char groupName[PROGMAN_NAME_SIZE];
    // Static, kept off the small stack of a 16-bit program: it holds whole commands.
    static ItemCommands commands;
    for (int slot = 0; slot < PROGMAN_GROUP_SLOTS; slot++) {
        LPSTR text = progmanState.groups[slot];
        if (text == NULL || text[0] == '\0')
            return deleted;
        int nameLength;
        LPSTR after;
        // The name must be followed by its field's comma: a quote inside it
        // would otherwise leave the name of another group.
        if (text[0] != '"' || !ReadQuoted(text + 1, groupName, PROGMAN_NAME_SIZE, &nameLength, &after) ||
            after[0] != ',')
            continue;
        // A group that no command can name is left alone.
        if (nameLength >= PROGMAN_NAME_SIZE || !FormatGroupCommands(&commands, groupName))
            continue;
        LPSTR line = SkipLine(text);
        while (*line != '\0') {
            LPSTR next = SkipLine(line);
            if (RemoveLineIfMatching(text, !progmanState.groupCut[slot], groupName, &commands, line, entry))
                deleted++;
            line = next;
        }
    }
    return deleted;
}

BOOL RemoveProgmanIcons(const RemovalPass* pass)
{
    PublishPhaseBegun(RunIcons);
    if (appState.abortRequested) {
        PublishNotReached(RunIcons, 0);
        return FALSE;
    }
    SetWindowPos(appState.mainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    BOOL hasIcons = ListCount(Icons) > 0;
    if (hasIcons)
        LoadProgmanGroups();
    BOOL stopped = FALSE;
    for (int i = 0; i < ListCount(Icons); i++) {
        if (appState.abortRequested) {
            PublishNotReached(RunIcons, i);
            stopped = TRUE;
            break;
        }
        PublishItemBegun(RunIcons, i, NULL);
        IconEntry* entry = IconAt(i);
        int result = RunSkipped;
        int reason = RunNotSelected;
        if (EntryHandled(pass, entry->selected)) {
            ShowStepWithText(pass, IDS_REMOVING_ICON, entry->name);
            BOOL removed = RemoveProgmanItem(i) > 0;
            result = removed ? RunHandled : RunSkipped;
            reason = removed ? RunNoReason : RunNotFound;
        }
        EndItem(RunIcons, i, result, reason);
        appState.progressDone++;
    }
    if (hasIcons) {
        if (progmanState.conversation != 0)
            DdeDisconnect(progmanState.conversation);
        progmanState.conversation = 0;
        // A last step without text shows the final count.
        ShowProgressStep(pass->dialog, NULL);
        DdeUninitialize(progmanState.ddeInstance);
        progmanState.ddeInstance = 0;
    }
    SetWindowPos(appState.mainWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    return !stopped;
}
