#include "system/filesys.h"

#include "system/canonical.h"
#include "system/hostmode.h"
#include "system/separators.h"

// The bridge serves WinNT and Win95 hosts. A Win95 host whose bridge could
// not be completed is served by the 16-bit services on the path as written,
// as a Win16 host is: no call is ever made through an empty entry.
static BOOL UsesBridge(void)
{
    return hostMode != Win16 && Win32BridgeComplete();
}

// A bounded copy of a caller's path; FALSE when it does not fit, so that an
// over-long path is never cut into the name of another file.
static BOOL CopyPath(LPSTR work, LPCSTR path)
{
    if (lstrlen(path) >= SYS_PATH_SIZE)
        return FALSE;
    lstrcpy(work, path);
    return TRUE;
}

void SysDeleteFile(LPCSTR path)
{
    char work[SYS_PATH_SIZE];
    OFSTRUCT info;
    if (!CopyPath(work, path))
        return;
    if (UsesBridge() && hostMode == WinNT) {
        CallWin32Entry(EntryDeleteFile, (DWORD_PTR)work);
        return;
    }
    if (UsesBridge())
        NormalizePath(work, Short);
    OpenFile(work, &info, OF_DELETE);
}

void SysRemoveDir(LPCSTR path)
{
    char work[SYS_PATH_SIZE];
    if (!CopyPath(work, path))
        return;
    if (UsesBridge() && hostMode == WinNT) {
        CallWin32Entry(EntryRemoveDirectory, (DWORD_PTR)work);
        return;
    }
    if (UsesBridge())
        NormalizePath(work, Short);
    _dos_rmdir(work);
}

// The Win95 bridge reaches files through the 16-bit services, which need
// the short form; the other modes take the path as built.
static BOOL DeletesByShortPath(LPCSTR shortPath)
{
    return UsesBridge() && hostMode == Win95 && shortPath[0] != '\0';
}

void SysDeleteFoundFile(LPCSTR path, LPCSTR shortPath)
{
    char work[SYS_PATH_SIZE];
    OFSTRUCT info;
    if (!DeletesByShortPath(shortPath) || !CopyPath(work, shortPath)) {
        SysDeleteFile(path);
        return;
    }
    OpenFile(work, &info, OF_DELETE);
}

void SysRemoveFoundDir(LPCSTR path, LPCSTR shortPath)
{
    char work[SYS_PATH_SIZE];
    if (!DeletesByShortPath(shortPath) || !CopyPath(work, shortPath)) {
        SysRemoveDir(path);
        return;
    }
    _dos_rmdir(work);
}

LPCSTR FoundShortName(const struct FindRecord* record)
{
    if (UsesBridge() && record->win32Find.cAlternateFileName[0] != '\0')
        return record->win32Find.cAlternateFileName;
    return record->name;
}

void SysSetAttributes(LPCSTR path, WORD attributes)
{
    if (!UsesBridge()) {
        _dos_setfileattr(path, attributes);
        return;
    }
    DWORD win32Attributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    CallWin32Entry(EntrySetFileAttributes, (DWORD_PTR)path, (DWORD_PTR)win32Attributes);
}

static void TakeDosEntry(FindRecord* record)
{
    record->attributes = record->dosFind.attrib;
    lstrcpyn(record->name, record->dosFind.name, sizeof(record->dosFind.name));
}

static void TakeWin32Entry(FindRecord* record)
{
    record->attributes = LOWORD(record->win32Find.dwFileAttributes);
    lstrcpyn(record->name, record->win32Find.cFileName, sizeof(record->name));
}

WORD SysFindFirst(LPCSTR pattern, WORD attributes, FindRecord* record)
{
    record->searchHandle = INVALID_HANDLE_VALUE;
    if (!UsesBridge()) {
        unsigned result = _dos_findfirst(pattern, attributes, &record->dosFind);
        if (result == 0)
            TakeDosEntry(record);
        return (WORD)result;
    }
    record->searchHandle =
        CallWin32Entry(EntryFindFirstFile, (DWORD_PTR)pattern, (DWORD_PTR)&record->win32Find);
    if (record->searchHandle == INVALID_HANDLE_VALUE)
        return 1;
    TakeWin32Entry(record);
    return 0;
}

WORD SysFindNext(FindRecord* record)
{
    if (!UsesBridge()) {
        unsigned result = _dos_findnext(&record->dosFind);
        if (result == 0)
            TakeDosEntry(record);
        return (WORD)result;
    }
    if (record->searchHandle == INVALID_HANDLE_VALUE)
        return 1;
    if (CallWin32Entry(EntryFindNextFile, (DWORD_PTR)record->searchHandle,
                  (DWORD_PTR)&record->win32Find) == 0)
        return 1;
    TakeWin32Entry(record);
    return 0;
}

BOOL SearchesGiveShortNames(void)
{
    return !UsesBridge();
}

void SysFindClose(FindRecord* record)
{
    // The DOS search holds nothing to release; a Win32 search its handle.
    if (!UsesBridge() || record->searchHandle == INVALID_HANDLE_VALUE)
        return;
    CallWin32Entry(EntryFindClose, (DWORD_PTR)record->searchHandle);
    record->searchHandle = INVALID_HANDLE_VALUE;
}

// Where the first component to convert begins: after a network path's
// server and share, or after the drive (or nothing) before the first
// backslash, and the backslash itself.
static int FirstComponent(LPCSTR path)
{
    int position = 0;
    if (path[0] == '\\' && path[1] == '\\') {
        position = 2;
        while (path[position] != '\0' && path[position] != '\\')
            position++;
        if (path[position] == '\\') {
            position++;
            while (path[position] != '\0' && path[position] != '\\')
                position++;
        }
    } else {
        while (path[position] != '\0' && path[position] != '\\')
            position++;
    }
    if (path[position] == '\\')
        position++;
    return position;
}

void NormalizePath(LPSTR path, PathForm form)
{
    if (!UsesBridge())
        return;
    // "." and ".." are resolved in the text before anything is looked up: a
    // search for "C:\APP\." finds the directory APP itself, whose name would
    // then stand where the dot stood.
    if (!CanonicalizePath(path))
        return;
    // A rewrite that would not fit the buffer leaves the path in that form.
    char original[SYS_PATH_SIZE];
    lstrcpyn(original, path, sizeof(original));

    int position = FirstComponent(path);
    while (path[position] != '\0') {
        int end = position;
        while (path[end] != '\0' && path[end] != '\\')
            end++;
        char rest[SYS_PATH_SIZE];
        lstrcpy(rest, path + end);
        path[end] = '\0';

        FindRecord record;
        if (SysFindFirst(path, SEARCH_ATTRIBUTES, &record) == 0) {
            LPCSTR name = record.name;
            if (form == Short && record.win32Find.cAlternateFileName[0] != '\0')
                name = record.win32Find.cAlternateFileName;
            // A name that holds a separator would change which path this
            // is; the component stays as it was written.
            if (HoldsPathSeparator(name))
                name = NULL;
            if (name != NULL && position + lstrlen(name) + lstrlen(rest) >= SYS_PATH_SIZE) {
                SysFindClose(&record);
                lstrcpy(path, original);
                return;
            }
            if (name != NULL)
                lstrcpy(path + position, name);
            SysFindClose(&record);
        }
        int componentEnd = lstrlen(path);
        lstrcat(path, rest);
        if (path[componentEnd] != '\\')
            return;
        position = componentEnd + 1;
    }
}

static BOOL HoldsWildcard(LPCSTR path)
{
    for (; *path != '\0'; path++) {
        if (*path == '*' || *path == '?')
            return TRUE;
    }
    return FALSE;
}

BOOL PathExists(LPCSTR path)
{
    char work[SYS_PATH_SIZE];
    unsigned attributes = 0;
    if (!CopyPath(work, path))
        return FALSE;
    // Through the bridge one search of the whole path tells, where the 8.3
    // form that DOS needs would take a search of every component first. A
    // pattern is not a name, and a path ending in a backslash names its
    // directory: those go the DOS way.
    int length = lstrlen(work);
    if (UsesBridge() && length > 0 && work[length - 1] != '\\' && !HoldsWildcard(work) &&
        CanonicalizePath(work)) {
        FindRecord record;
        BOOL found = SysFindFirst(work, SEARCH_ATTRIBUTES, &record) == 0;
        SysFindClose(&record);
        // A search finds no name that more than one file answers to; the
        // DOS way below tells such a name from a missing one.
        if (found)
            return TRUE;
    }
    if (!CopyPath(work, path))
        return FALSE;
    NormalizePath(work, Short);
    // A name that more than one file answers to names something: the path
    // is listed, and the host refuses every change through it.
    unsigned error = _dos_getfileattr(work, &attributes);
    return error == 0 || error == DOSERR_DUPLICATE_NAME;
}

#define DOS_ERROR_NOT_READY 21

BOOL PathMissing(LPCSTR path)
{
    if (PathExists(path))
        return FALSE;
    // Asked again only for what was not found: a drive that is not ready
    // tells nothing of the file.
    char work[SYS_PATH_SIZE];
    unsigned attributes = 0;
    if (!CopyPath(work, path))
        return TRUE;
    NormalizePath(work, Short);
    unsigned error = _dos_getfileattr(work, &attributes);
    return error != 0 && error != DOS_ERROR_NOT_READY;
}
