// The characters that end a component of a path: the backslash, and the
// slash, which the host reads as one too.
#ifndef QUARN_SYSTEM_SEPARATORS_H
#define QUARN_SYSTEM_SEPARATORS_H

#include "win16.h"

BOOL IsPathSeparator(char c);
// TRUE when text holds a separator anywhere.
BOOL HoldsPathSeparator(LPCSTR text);

#endif
