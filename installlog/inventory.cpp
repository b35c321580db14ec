/*
 * Keeps the records of what an installation did in one global table per kind. CreateInventory must
 * succeed before records can be added; a record then goes from NewRecord, through the caller who
 * fills it in, to AddRecord or DiscardRecord. The typed accessors check their index against the
 * list's count, and ReleaseInventory frees everything.
 */
#include "installlog/inventory.h"

#include "installlog/pathset.h"

#include <stdlib.h>

Inventory inventory;

// Indexed by ListKind, so the order must follow the enum: a wrong size would let callers write
// past their record.
static const size_t recordSizes[LIST_KIND_COUNT] = {
    sizeof(PathEntry),          // PrivateFiles
    sizeof(PathEntry),          // SystemFiles
    sizeof(PathEntry),          // Directories
    sizeof(PathEntry),          // IniFiles
    sizeof(IniEditEntry),       // IniEdits
    sizeof(NewRegKeyEntry),     // NewRegKeys
    sizeof(ChangedRegKeyEntry), // ChangedRegKeys
    sizeof(IconEntry),          // Icons
};

static BOOL IsListKind(int kind)
{
    return kind >= 0 && kind < LIST_KIND_COUNT;
}

// Overwrites the table pointers without freeing them, so an inventory already in use must be
// released first.
BOOL CreateInventory(void)
{
    ClearPathSets();
    for (int kind = 0; kind < LIST_KIND_COUNT; kind++) {
        InventoryList* list = &inventory.lists[kind];
        list->count = 0;
        list->records = (void**)calloc(LIST_CAPACITY, sizeof(void*));
        if (list->records == NULL) {
            // Frees the tables made so far; lists not reached yet are skipped by their null
            // pointer.
            ReleaseInventory();
            return FALSE;
        }
    }
    return TRUE;
}

void ReleaseInventory(void)
{
    for (int kind = 0; kind < LIST_KIND_COUNT; kind++) {
        InventoryList* list = &inventory.lists[kind];
        if (list->records != NULL) {
            for (int i = 0; i < list->count; i++)
                free(list->records[i]);
            free(list->records);
        }
        list->records = NULL;
        list->count = 0;
    }
}

void* NewRecord(ListKind kind)
{
    if (!IsListKind(kind))
        return NULL;
    return calloc(1, recordSizes[kind]);
}

// Takes over the record whatever the result: on FALSE it is already freed and the caller must not
// touch it.
BOOL AddRecord(ListKind kind, void* record)
{
    if (record == NULL)
        return FALSE;
    InventoryList* list = IsListKind(kind) ? &inventory.lists[kind] : NULL;
    // A full list ignores further records rather than overrunning its table.
    if (list == NULL || list->records == NULL || list->count >= LIST_CAPACITY) {
        free(record);
        return FALSE;
    }
    list->records[list->count] = record;
    list->count++;
    return TRUE;
}

void DiscardRecord(void* record)
{
    free(record);
}

short ListCount(ListKind kind)
{
    if (!IsListKind(kind) || inventory.lists[kind].records == NULL)
        return 0;
    return inventory.lists[kind].count;
}

static void* RecordAt(ListKind kind, int index)
{
    if (index < 0 || index >= ListCount(kind))
        return NULL;
    return inventory.lists[kind].records[index];
}

PathEntry* PathAt(ListKind kind, int index)
{
    // Only kinds 0 to 3 hold PathEntry records; any other would be cast to the wrong type.
    if (kind > IniFiles)
        return NULL;
    return (PathEntry*)RecordAt(kind, index);
}

IniEditEntry* IniEditAt(int index)
{
    return (IniEditEntry*)RecordAt(IniEdits, index);
}

NewRegKeyEntry* NewRegKeyAt(int index)
{
    return (NewRegKeyEntry*)RecordAt(NewRegKeys, index);
}

ChangedRegKeyEntry* ChangedRegKeyAt(int index)
{
    return (ChangedRegKeyEntry*)RecordAt(ChangedRegKeys, index);
}

IconEntry* IconAt(int index)
{
    return (IconEntry*)RecordAt(Icons, index);
}
