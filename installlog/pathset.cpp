#include "installlog/pathset.h"

// The lists with a table are among the first four, the lists of paths.
#define PATH_SET_COUNT 4

// Slot values are an entry's index plus one; 0 is an empty slot.
static short pathSlots[PATH_SET_COUNT][PATH_SET_SLOTS];

// lstrcmpi calls two texts equal only when they hold the same characters
// after case folding, so equal texts have the same length and the same
// ASCII letters folded; every other byte counts as one value, which folds
// the code page's letters alike.
static unsigned PathHash(LPCSTR path)
{
    unsigned hash = 2166136261u;
    for (; *path != '\0'; path++) {
        unsigned char c = (unsigned char)*path;
        if (c >= 'a' && c <= 'z')
            c = (unsigned char)(c - 'a' + 'A');
        else if (c >= 0x80)
            c = 0x80;
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

// Directories are merged by their common beginnings instead, which shortens
// entries in place.
static BOOL HasPathSet(ListKind kind)
{
    return kind >= 0 && kind < PATH_SET_COUNT && kind != Directories;
}

void ClearPathSets(void)
{
    for (int kind = 0; kind < PATH_SET_COUNT; kind++) {
        for (int slot = 0; slot < PATH_SET_SLOTS; slot++)
            pathSlots[kind][slot] = 0;
    }
}

BOOL PathListed(ListKind kind, LPCSTR path)
{
    if (!HasPathSet(kind))
        return FALSE;
    unsigned slot = PathHash(path) & (PATH_SET_SLOTS - 1);
    for (int probe = 0; probe < PATH_SET_SLOTS; probe++) {
        short held = pathSlots[kind][slot];
        if (held == 0)
            return FALSE;
        PathEntry* entry = PathAt(kind, held - 1);
        if (entry != NULL && lstrcmpi(entry->path, path) == 0)
            return TRUE;
        slot = (slot + 1) & (PATH_SET_SLOTS - 1);
    }
    return FALSE;
}

void NotePathListed(ListKind kind, int index)
{
    PathEntry* entry = PathAt(kind, index);
    if (!HasPathSet(kind) || entry == NULL)
        return;
    unsigned slot = PathHash(entry->path) & (PATH_SET_SLOTS - 1);
    for (int probe = 0; probe < PATH_SET_SLOTS; probe++) {
        if (pathSlots[kind][slot] == 0) {
            pathSlots[kind][slot] = (short)(index + 1);
            return;
        }
        slot = (slot + 1) & (PATH_SET_SLOTS - 1);
    }
}
