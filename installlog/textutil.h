// Small text helpers of the log format: ASCII-folded prefix tests, signed
// decimal numbers, and the directory rules.
#ifndef QUARN_INSTALLLOG_TEXTUTIL_H
#define QUARN_INSTALLLOG_TEXTUTIL_H

#include "win16.h"

// TRUE when the first `length` characters of a and b are equal with ASCII
// letters folded (a shorter text differs at its terminator).
BOOL EqualFolded(LPCSTR a, LPCSTR b, int length);
// TRUE when text begins with prefix, ASCII letters folded.
BOOL HasPrefixFolded(LPCSTR text, LPCSTR prefix);
// Position of the last backslash, or -1.
int LastBackslash(LPCSTR text);
// Leading spaces and tabs, an optional sign, then digits up to the first
// other character; no digits read as 0. Wraps like 32-bit arithmetic.
LONG ParseDecimal(LPCSTR text);
// FALSE for a directory that must never be offered for removal: empty, the
// root of a drive or of a network share, or one with a "." or ".."
// component, which may name a root or lie outside the path it seems to.
BOOL IsRemovableDirectory(LPCSTR directory);

#endif
