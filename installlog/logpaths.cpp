#include "installlog/logpaths.h"

#include "installlog/textutil.h"
#include "system/canonical.h"
#include "system/filesys.h"

BOOL TakeLogPath(LPCSTR value, LPSTR path)
{
    if (lstrlen(value) >= SYS_PATH_SIZE)
        return FALSE;
    char work[SYS_PATH_SIZE];
    lstrcpy(work, value);
    if (!CanonicalizePath(work))
        return FALSE;
    lstrcpy(path, work);
    return TRUE;
}

// A directory the host reports keeps its text when it has no full form.
static void TakeHostDirectory(LPSTR directory)
{
    CanonicalizePath(directory);
    int length = lstrlen(directory);
    if (length > 3 && directory[length - 1] == '\\')
        directory[length - 1] = '\0';
}

void ReadWindowsDirectory(LPSTR directory)
{
    GetWindowsDirectory(directory, SYS_PATH_SIZE);
    TakeHostDirectory(directory);
}

void ReadSystemDirectory(LPSTR directory)
{
    GetSystemDirectory(directory, SYS_PATH_SIZE);
    TakeHostDirectory(directory);
}

// TRUE when `directory` equals the first characters of `hostDirectory` and
// a backslash: the directory itself or one of the directories above it.
static BOOL Covers(LPCSTR directory, LPCSTR hostDirectory)
{
    char withBackslash[SYS_PATH_SIZE + 1];
    lstrcpyn(withBackslash, hostDirectory, SYS_PATH_SIZE);
    int length = lstrlen(withBackslash);
    if (length == 0 || withBackslash[length - 1] != '\\')
        lstrcat(withBackslash, "\\");
    return EqualFolded(directory, withBackslash, lstrlen(directory));
}

// The directories never offered: the Windows and System directories, and
// both system directories a machine image keeps below the Windows directory
// whichever of them the host names (SYSTEM for 16-bit programs, SYSTEM32
// for Win32 ones, each full of the host's own files).
#define PROTECTED_COUNT 4

static BOOL CoversAny(LPCSTR directory, BOOL longForms)
{
    static const LPCSTR systemNames[2] = {"\\SYSTEM", "\\SYSTEM32"};
    char protectedDirs[PROTECTED_COUNT][SYS_PATH_SIZE];
    ReadWindowsDirectory(protectedDirs[0]);
    ReadSystemDirectory(protectedDirs[1]);
    for (int i = 0; i < 2; i++) {
        lstrcpyn(protectedDirs[2 + i], protectedDirs[0], SYS_PATH_SIZE);
        lstrcatn(protectedDirs[2 + i], systemNames[i], SYS_PATH_SIZE);
    }
    for (int i = 0; i < PROTECTED_COUNT; i++) {
        if (longForms)
            NormalizePath(protectedDirs[i], Long);
        if (Covers(directory, protectedDirs[i]))
            return TRUE;
    }
    return FALSE;
}

static BOOL CoversEither(LPCSTR directory)
{
    return CoversAny(directory, FALSE) || CoversAny(directory, TRUE);
}

BOOL IsWindowsOrAbove(LPCSTR directory)
{
    if (CoversEither(directory))
        return TRUE;
    // A short name of a directory on the way is the same directory.
    char longForm[SYS_PATH_SIZE];
    lstrcpyn(longForm, directory, sizeof(longForm));
    NormalizePath(longForm, Long);
    return CoversEither(longForm);
}
