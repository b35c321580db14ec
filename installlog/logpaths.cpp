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

static BOOL CoversEither(LPCSTR directory)
{
    char windowsDir[SYS_PATH_SIZE];
    char systemDir[SYS_PATH_SIZE];
    ReadWindowsDirectory(windowsDir);
    ReadSystemDirectory(systemDir);
    if (Covers(directory, windowsDir) || Covers(directory, systemDir))
        return TRUE;
    NormalizePath(windowsDir, Long);
    NormalizePath(systemDir, Long);
    return Covers(directory, windowsDir) || Covers(directory, systemDir);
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
