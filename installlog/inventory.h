// The inventory of things to undo: eight lists of fixed-size records, one
// per kind of installation step, filled by the log parser.
#ifndef QUARN_INSTALLLOG_INVENTORY_H
#define QUARN_INSTALLLOG_INVENTORY_H

#include "win16.h"

#define PATH_SIZE 260
#define TEXT_SIZE 256
#define OLD_DATA_SIZE 1024
#define LIST_CAPACITY 1024

// The kinds of list, in the order of the selection dialogs and the removal
// phases.
enum ListKind {
    PrivateFiles = 0,
    SystemFiles = 1,
    Directories = 2,
    IniFiles = 3,
    IniEdits = 4,
    NewRegKeys = 5,
    ChangedRegKeys = 6,
    Icons = 7
};
#define LIST_KIND_COUNT 8

// Lists 0 to 3. A Directories path ends with a backslash.
struct PathEntry {
    char path[PATH_SIZE];
    short selected;
};

struct IniEditEntry {
    char file[PATH_SIZE];
    char section[TEXT_SIZE];
    char item[TEXT_SIZE];
    char oldValue[TEXT_SIZE];
    short selected;
};

struct NewRegKeyEntry {
    char key[TEXT_SIZE];
    char valueName[TEXT_SIZE];
    short root;
    short selected;
};

// oldData holds one NUL-terminated string per "RegDB Old: " line, then one
// more NUL.
struct ChangedRegKeyEntry {
    char key[TEXT_SIZE];
    char valueName[TEXT_SIZE];
    char oldData[OLD_DATA_SIZE];
    short root;
    short type;
    short selected;
};

struct IconEntry {
    char group[TEXT_SIZE];
    char name[TEXT_SIZE];
    char command[TEXT_SIZE];
    short selected;
};

// One list: a table of record references allocated once, entries 0 to
// count - 1 valid, in the order added. The list owns its records.
struct InventoryList {
    void** records;
    short count;
};

struct Inventory {
    InventoryList lists[LIST_KIND_COUNT];
};

extern Inventory inventory;

// Creates the eight empty lists; FALSE when memory ran out.
BOOL CreateInventory(void);
// Releases every record and list.
void ReleaseInventory(void);

// A zero-filled record of the list's type, not yet counted; NULL when memory
// ran out. AddRecord counts a record that is complete; a full list keeps its
// 1024 records and discards the new one (FALSE).
void* NewRecord(ListKind kind);
BOOL AddRecord(ListKind kind, void* record);
void DiscardRecord(void* record);

// The record at index of a list, or NULL outside 0 to count - 1.
PathEntry* PathAt(ListKind kind, int index);
IniEditEntry* IniEditAt(int index);
NewRegKeyEntry* NewRegKeyAt(int index);
ChangedRegKeyEntry* ChangedRegKeyAt(int index);
IconEntry* IconAt(int index);
short ListCount(ListKind kind);

// The one-line text of an entry, as the selection dialog and the listing show
// it. Cut to fit `size`.
void InventoryLineText(ListKind kind, int index, LPSTR line, int size);

#endif
