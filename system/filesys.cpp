#include "system/filesys.h"

// Every mode is served here by the 16-bit services on the path as written;
// no call is ever made through an incomplete bridge.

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
    OpenFile(work, &info, OF_DELETE);
}

void SysRemoveDir(LPCSTR path)
{
    char work[SYS_PATH_SIZE];
    if (!CopyPath(work, path))
        return;
    _dos_rmdir(work);
}

void SysSetAttributes(LPCSTR path, WORD attributes)
{
    _dos_setfileattr(path, attributes);
}

static void TakeDosEntry(FindRecord* record)
{
    record->attributes = record->dosFind.attrib;
    lstrcpyn(record->name, record->dosFind.name, sizeof(record->dosFind.name));
}

WORD SysFindFirst(LPCSTR pattern, WORD attributes, FindRecord* record)
{
    record->searchHandle = INVALID_HANDLE_VALUE;
    unsigned result = _dos_findfirst(pattern, attributes, &record->dosFind);
    if (result == 0)
        TakeDosEntry(record);
    return (WORD)result;
}

WORD SysFindNext(FindRecord* record)
{
    unsigned result = _dos_findnext(&record->dosFind);
    if (result == 0)
        TakeDosEntry(record);
    return (WORD)result;
}

void SysFindClose(FindRecord* record)
{
    // The DOS search holds nothing that needs releasing.
    (void)record;
}

void NormalizePath(LPSTR path, PathForm form)
{
    // The 16-bit services know only the names as written.
    (void)path;
    (void)form;
}

BOOL PathExists(LPCSTR path)
{
    char work[SYS_PATH_SIZE];
    unsigned attributes = 0;
    if (!CopyPath(work, path))
        return FALSE;
    NormalizePath(work, Short);
    return _dos_getfileattr(work, &attributes) == 0;
}
