#include "removal/removal.h"
#include "system/filesys.h"
#include "system/separators.h"

// The pattern "\*.*" needs four characters after the directory.
#define MAX_TREE_DIR_LENGTH (SYS_PATH_SIZE - 5)

// dir, a backslash and the name; FALSE when that would not fit, so that the
// entry is passed over rather than cut into the name of another one. A name
// that holds a separator (an image's file system may allow it) would be read
// as several names, and could climb out of the tree: it is passed over too.
static BOOL BuildEntryPath(LPSTR path, LPCSTR dir, LPCSTR name)
{
    if (name[0] == '\0' || HoldsPathSeparator(name) || lstrlen(dir) + 1 + lstrlen(name) >= SYS_PATH_SIZE)
        return FALSE;
    lstrcpy(path, dir);
    lstrcat(path, "\\");
    lstrcat(path, name);
    return TRUE;
}

// A directory whose long name begins with a dot. Through the 16-bit
// services only the 8.3 name is seen; a long name that begins with a dot is
// never a valid 8.3 name, and its generated short name begins with "_" in
// place of the dot and holds the "~" of the generated tail. Every such short
// name is taken for a dot directory, so that none is ever entered or
// removed; a few other names the host had to rewrite (a long name that
// begins with "_") are kept with them.
static BOOL IsDotDirectory(LPCSTR name)
{
    if (name[0] == '.')
        return TRUE;
    if (!SearchesGiveShortNames() || name[0] != '_')
        return FALSE;
    for (LPCSTR c = name; *c != '\0'; c++) {
        if (*c == '~')
            return TRUE;
    }
    return FALSE;
}

// The short form of an entry's path from that of its directory; empty when
// the directory has none here or the path would not fit, so that the entry
// is then looked up by its path.
static void BuildShortPath(LPSTR shortPath, LPCSTR shortDir, LPCSTR shortName)
{
    if (shortDir[0] == '\0' || !BuildEntryPath(shortPath, shortDir, shortName))
        shortPath[0] = '\0';
}

// Empties and removes dir, whose short form is shortDir (or empty). Each
// entry is deleted by the names its search gave, so that a host mode that
// needs the short form of a path does not look it up again.
static void RemoveTreeIn(LPCSTR dir, LPCSTR shortDir, BOOL deleteFiles)
{
    char path[SYS_PATH_SIZE];
    char shortPath[SYS_PATH_SIZE];
    FindRecord record;
    if (lstrlen(dir) > MAX_TREE_DIR_LENGTH)
        return;
    lstrcpy(path, dir);
    lstrcat(path, "\\*.*");

    for (WORD result = SysFindFirst(path, SEARCH_ATTRIBUTES, &record); result == 0;
         result = SysFindNext(&record)) {
        if (record.attributes & ATTRIBUTE_DIRECTORY) {
            // "." and "..", and any directory whose name begins with a dot,
            // are passed over.
            if (IsDotDirectory(record.name))
                continue;
            if (BuildEntryPath(path, dir, record.name)) {
                BuildShortPath(shortPath, shortDir, FoundShortName(&record));
                RemoveTreeIn(path, shortPath, deleteFiles);
            }
        } else if (deleteFiles && BuildEntryPath(path, dir, record.name)) {
            BuildShortPath(shortPath, shortDir, FoundShortName(&record));
            SysSetAttributes(path, 0);
            SysDeleteFoundFile(path, shortPath);
        }
    }
    SysFindClose(&record);
    SysRemoveFoundDir(dir, shortDir);
}

void RemoveTree(LPCSTR dir, BOOL deleteFiles)
{
    char shortDir[SYS_PATH_SIZE];
    if (lstrlen(dir) > MAX_TREE_DIR_LENGTH)
        return;
    lstrcpy(shortDir, dir);
    NormalizePath(shortDir, Short);
    RemoveTreeIn(dir, shortDir, deleteFiles);
}

long CountFilesLeft(LPCSTR dir)
{
    char path[SYS_PATH_SIZE];
    FindRecord record;
    if (lstrlen(dir) > MAX_TREE_DIR_LENGTH)
        return 0;
    lstrcpy(path, dir);
    lstrcat(path, "\\*.*");
    long files = 0;
    for (WORD result = SysFindFirst(path, SEARCH_ATTRIBUTES, &record); result == 0;
         result = SysFindNext(&record)) {
        BOOL self = lstrcmp(record.name, ".") == 0 || lstrcmp(record.name, "..") == 0;
        if (!(record.attributes & ATTRIBUTE_DIRECTORY))
            files++;
        else if (!self && BuildEntryPath(path, dir, record.name))
            files += CountFilesLeft(path);
    }
    SysFindClose(&record);
    return files;
}
