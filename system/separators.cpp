/*
 * Recognizes both slashes in one place, so single tests and scans agree.
 */
#include "system/separators.h"

BOOL IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

BOOL HoldsPathSeparator(LPCSTR text)
{
    for (; *text != '\0'; text++) {
        if (IsPathSeparator(*text))
            return TRUE;
    }
    return FALSE;
}
