/*
 * Compares and parses log text byte by byte, without the locale, and judges directories by their
 * text alone, never looking at the disk.
 */
#include "installlog/textutil.h"

static char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

BOOL EqualFolded(LPCSTR a, LPCSTR b, int length)
{
    for (int i = 0; i < length; i++) {
        // Differences are tested before the terminator, so a terminator seen below ends both texts
        // and nothing past it is read.
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return FALSE;
        if (a[i] == '\0')
            return TRUE;
    }
    return TRUE;
}

BOOL HasPrefixFolded(LPCSTR text, LPCSTR prefix)
{
    return EqualFolded(text, prefix, lstrlen(prefix));
}

int LastBackslash(LPCSTR text)
{
    int last = -1;
    for (int i = 0; text[i] != '\0'; i++) {
        if (text[i] == '\\')
            last = i;
    }
    return last;
}

LONG ParseDecimal(LPCSTR text)
{
    while (*text == ' ' || *text == '\t')
        text++;
    BOOL negative = FALSE;
    if (*text == '-' || *text == '+') {
        negative = *text == '-';
        text++;
    }
    DWORD value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + (DWORD)(*text - '0');
        text++;
    }
    // Unsigned arithmetic makes overflow wrap: "4294967295" gives -1, and "-1" is 0 minus 1.
    return (LONG)(negative ? 0u - value : value);
}

// Length of the root part: "C:" or "C:\", "\", "\\server\share\".
static int RootLength(LPCSTR path)
{
    if (path[0] != '\0' && path[1] == ':')
        return path[2] == '\\' ? 3 : 2;
    if (path[0] == '\\' && path[1] == '\\') {
        int i = 2;
        int separators = 0;
        // The second separator closes the share name: for "\\S\SH\DIR\" the loop stops at 7, where
        // DIR begins.
        while (path[i] != '\0' && separators < 2) {
            if (path[i] == '\\')
                separators++;
            i++;
        }
        return i;
    }
    return path[0] == '\\' ? 1 : 0;
}

BOOL IsRemovableDirectory(LPCSTR directory)
{
    int start = RootLength(directory);
    BOOL hasName = FALSE;
    int i = start;
    while (directory[i] != '\0') {
        int end = i;
        while (directory[end] != '\0' && directory[end] != '\\')
            end++;
        int length = end - i;
        // An empty component, as between doubled backslashes, counts neither as dots nor as a
        // name, so "C:\\" has no name and is refused while "C:\APP\\" passes.
        BOOL allDots = length > 0;
        for (int k = i; k < end; k++) {
            if (directory[k] != '.')
                allDots = FALSE;
        }
        if (allDots)
            return FALSE;
        if (length > 0)
            hasName = TRUE;
        i = directory[end] == '\\' ? end + 1 : end;
    }
    return hasName;
}
