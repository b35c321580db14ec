/*
 * Reads a log without opening the main window or running the removal pass, then either formats the
 * inventory as text lines for a callback or has it told through the run events. The three entry
 * points differ only in the callback and the missing-files flag they hand to ListWith, which does
 * the startup, the reading and the release.
 */
#include "app/winmain.h"

#include "app/cmdline.h"
#include "app/startup.h"
#include "app/appstate.h"
#include "installlog/install_log.h"
#include "installlog/inventory.h"
#include "installlog/missing_files.h"
#include "removal/removal.h"
#include "system/hostmode.h"

// Indexed by ListKind, so the order here must follow that enumeration's values.
static const char* const listKindNames[LIST_KIND_COUNT] = {
    "PrivateFiles", "SystemFiles", "Directories", "IniFiles",
    "IniEdits",     "NewRegKeys",  "ChangedRegKeys", "Icons",
};

#define LISTING_LINE_SIZE 520

static void EmitMissingFiles(ListLineProc emit, LPVOID context)
{
    char line[LISTING_LINE_SIZE];
    int count = MissingFileCount();
    if (count <= 0)
        return;
    wnsprintf(line, sizeof(line), "NotOnDisk (%d)", count);
    emit(line, context);
    // Stops at the first NULL and not at count, because only the first MISSING_FILES_KEPT names
    // are kept.
    for (int i = 0; MissingFileAt(i) != NULL; i++) {
        wnsprintf(line, sizeof(line), "  %s", MissingFileAt(i));
        emit(line, context);
    }
}

static void EmitInventory(ListLineProc emit, LPVOID context, BOOL withMissing)
{
    char line[LISTING_LINE_SIZE];
    wnsprintf(line, sizeof(line), "Title: %s", installLog.title);
    emit(line, context);
    for (int kind = 0; kind < LIST_KIND_COUNT; kind++) {
        short count = ListCount((ListKind)kind);
        if (count <= 0)
            continue;
        wnsprintf(line, sizeof(line), "%s (%d)", listKindNames[kind], count);
        emit(line, context);
        for (int i = 0; i < count; i++) {
            // The entry is written after the two-space indent, so the room offered shrinks by the
            // same two bytes, from 520 to 518.
            lstrcpy(line, "  ");
            InventoryLineText((ListKind)kind, i, line + 2, sizeof(line) - 2);
            emit(line, context);
        }
    }
    if (withMissing)
        EmitMissingFiles(emit, context);
}

static int ListWith(HINSTANCE instance, LPSTR commandText, ListLineProc emit, LPVOID context, BOOL withMissing)
{
    CommandLine commandLine;
    ParseCommandLine(commandText, &commandLine);
    appState.instance = instance;
    appState.silent = (short)commandLine.silent;
    SetErrorMode(SEM_NOOPENFILEERRORBOX);
    DetectHostMode();
    SettleLogPath(commandLine.logPath);

    int result = 1;
    // The state comes first, since it makes the inventory that the parse fills.
    if (CreateAppState() && ReadSettledLog()) {
        if (emit != NULL)
            EmitInventory(emit, context, withMissing);
        else
            PublishInventoryListed();
        result = 0;
    }
    // Reached on failure too, so nothing may return before this point.
    ReleaseWin32Bridge();
    ReleaseAppState();
    return result;
}

int ListInventory(HINSTANCE instance, LPSTR commandText, ListLineProc emit, LPVOID context)
{
    return ListWith(instance, commandText, emit, context, FALSE);
}

int ListInventoryAndMissing(HINSTANCE instance, LPSTR commandText, ListLineProc emit, LPVOID context)
{
    return ListWith(instance, commandText, emit, context, TRUE);
}

int PublishInventory(HINSTANCE instance, LPSTR commandText)
{
    return ListWith(instance, commandText, NULL, NULL, FALSE);
}
