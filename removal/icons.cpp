// Phase 8: the Program Manager items the installation added, over DDE.
// The groups are read once into the application state's texts; what is
// removed is marked there, so that later entries see the groups as they now
// are.
#include <stdlib.h>

#include "installlog/appstate.h"
#include "installlog/inventory.h"
#include "removal/pass_state.h"
#include "resources/resource_ids.h"
#include "ui/progress.h"

#define DDE_REPLY_SIZE 8192
#define PROGMAN_NAME_SIZE 256
#define PROGMAN_COMMAND_SIZE 256
#define REQUEST_TIMEOUT 5000
#define EXECUTE_TIMEOUT 1000
#define DATA_IS_HANDLE 0xFFFFFFFF
#define MARK '*'

// What "[ShowGroup(%s,2)]" and "[DeleteGroup(%s)]", and "[DeleteItem(%s)]",
// add to the name they carry.
#define GROUP_COMMAND_EXTRA 15
#define ITEM_COMMAND_EXTRA 14

static char replyBuffer[DDE_REPLY_SIZE];

// The instance serves nothing: what DDEML tells it needs no answer.
HDDEDATA CALLBACK ProgmanDdeCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, DWORD, DWORD)
{
    switch (type) {
    case XTYP_DISCONNECT:
    case XTYP_REGISTER:
    case XTYP_UNREGISTER:
        return 0;
    default:
        return 0;
    }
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
    if (copied < DDE_REPLY_SIZE) {
        replyBuffer[copied] = '\0';
        return;
    }
    for (int i = 0; i < DDE_REPLY_SIZE; i++) {
        if (replyBuffer[i] == '\0')
            return;
    }
    int end = DDE_REPLY_SIZE - 1;
    while (end >= 2 && !(replyBuffer[end - 2] == '\r' && replyBuffer[end - 1] == '\n'))
        end--;
    replyBuffer[end < 2 ? 0 : end] = '\0';
}

// Requests an item of Program Manager into the reply buffer; FALSE when no
// data came back.
static BOOL RequestProgmanItem(LPCSTR itemName)
{
    HSZ item = DdeCreateStringHandle(appState.ddeInstance, itemName, CP_WINANSI);
    HDDEDATA data = DdeClientTransaction(NULL, 0, appState.progmanConversation, item, CF_TEXT, XTYP_REQUEST,
                                         REQUEST_TIMEOUT, NULL);
    if (item != 0)
        DdeFreeStringHandle(appState.ddeInstance, item);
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
        if (appState.progmanGroups[slot] != NULL)
            appState.progmanGroups[slot][0] = '\0';
    }
    if (DdeInitialize(&appState.ddeInstance, ProgmanDdeCallback, CBF_FAIL_ALLSVRXACTIONS, 0) != DMLERR_NO_ERROR)
        return;
    HSZ progman = DdeCreateStringHandle(appState.ddeInstance, "PROGMAN", CP_WINANSI);
    appState.progmanConversation = DdeConnect(appState.ddeInstance, progman, progman, NULL);
    if (appState.progmanConversation == 0)
        return;
    if (!RequestProgmanItem("GROUPS"))
        return;
    free(appState.groupListText);
    appState.groupListText = CopyOfReply();
    if (appState.groupListText == NULL)
        return;

    int slot = 0;
    LPSTR line = appState.groupListText;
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
                if (text != NULL && appState.progmanGroups[slot] != NULL) {
                    free(appState.progmanGroups[slot]);
                    appState.progmanGroups[slot] = text;
                    slot++;
                } else {
                    free(text);
                }
            }
        }
        line = SkipLine(line);
    }
}

void SendProgmanCommand(LPCSTR text)
{
    if (appState.progmanConversation == 0)
        return;
    HDDEDATA data = DdeCreateDataHandle(appState.ddeInstance, (LPBYTE)text, (DWORD)lstrlen(text) + 1, 0, 0, 0, 0);
    DdeClientTransaction((LPBYTE)(uintptr_t)data, DATA_IS_HANDLE, appState.progmanConversation, 0, 0, XTYP_EXECUTE,
                         EXECUTE_TIMEOUT, NULL);
}

static void SendNamedCommand(LPCSTR format, LPCSTR name)
{
    char command[PROGMAN_COMMAND_SIZE];
    wnsprintf(command, PROGMAN_COMMAND_SIZE, format, name);
    SendProgmanCommand(command);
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

// Removes the item of one line when it matches the entry.
static void RemoveLineIfMatching(LPSTR text, LPCSTR groupName, LPSTR line, const IconEntry* entry)
{
    char itemName[PROGMAN_NAME_SIZE];
    char command[PROGMAN_NAME_SIZE];
    int nameLength;
    int commandLength;
    LPSTR after;
    if (line[0] != '"' || !ReadQuoted(line + 1, itemName, PROGMAN_NAME_SIZE, &nameLength, &after))
        return;
    if (after[0] != ',' || after[1] != '"' || !ReadQuoted(after + 2, command, PROGMAN_NAME_SIZE, &commandLength, &after))
        return;
    // An item whose DeleteItem would not fit the command buffer is left alone.
    if (nameLength + ITEM_COMMAND_EXTRA >= PROGMAN_COMMAND_SIZE)
        return;
    // A command line longer than an entry's can equal none.
    BOOL sameCommand = commandLength < PROGMAN_NAME_SIZE && lstrcmp(command, entry->command) == 0;
    BOOL sameName = lstrcmp(groupName, entry->group) == 0 && lstrcmp(itemName, entry->name) == 0;
    if (!sameCommand && !sameName)
        return;
    line[0] = MARK;
    SendNamedCommand("[ShowGroup(%s,2)]", groupName);
    SendNamedCommand("[ShowGroup(%s,1)]", groupName);
    SendNamedCommand("[DeleteItem(%s)]", itemName);
    if (MarkGroupIfEmpty(text))
        SendNamedCommand("[DeleteGroup(%s)]", groupName);
}

void RemoveProgmanItem(int index)
{
    IconEntry* entry = IconAt(index);
    if (entry == NULL)
        return;
    char groupName[PROGMAN_NAME_SIZE];
    for (int slot = 0; slot < PROGMAN_GROUP_SLOTS; slot++) {
        LPSTR text = appState.progmanGroups[slot];
        if (text == NULL || text[0] == '\0')
            return;
        int nameLength;
        LPSTR after;
        if (text[0] != '"' || !ReadQuoted(text + 1, groupName, PROGMAN_NAME_SIZE, &nameLength, &after))
            continue;
        // A group whose commands would not fit the command buffer is left alone.
        if (nameLength + GROUP_COMMAND_EXTRA >= PROGMAN_COMMAND_SIZE)
            continue;
        LPSTR line = SkipLine(text);
        while (*line != '\0') {
            LPSTR next = SkipLine(line);
            RemoveLineIfMatching(text, groupName, line, entry);
            line = next;
        }
    }
}

void RemoveProgmanIcons(const RemovalPass* pass)
{
    if (appState.abortRequested)
        return;
    SetWindowPos(appState.mainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    BOOL hasIcons = ListCount(Icons) > 0;
    if (hasIcons)
        LoadProgmanGroups();
    for (int i = 0; i < ListCount(Icons); i++) {
        if (appState.abortRequested)
            break;
        IconEntry* entry = IconAt(i);
        if (EntryHandled(pass, entry->selected)) {
            ShowStepWithText(pass, IDS_REMOVING_ICON, entry->name);
            RemoveProgmanItem(i);
        }
        appState.progressDone++;
    }
    if (hasIcons) {
        if (appState.progmanConversation != 0)
            DdeDisconnect(appState.progmanConversation);
        appState.progmanConversation = 0;
        // A last step without text shows the final count.
        ShowProgressStep(pass->dialog, NULL);
        DdeUninitialize(appState.ddeInstance);
        appState.ddeInstance = 0;
    }
    SetWindowPos(appState.mainWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}
