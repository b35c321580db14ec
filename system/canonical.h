// The one spelling of a path that every comparison of the program is made
// on: which file or directory a path names is decided by its text before any
// lookup, the same way the host's path parser decides it.
#ifndef QUARN_SYSTEM_CANONICAL_H
#define QUARN_SYSTEM_CANONICAL_H

#include "win16.h"

// Rewrites a 256-byte path buffer in place into its full form: '/' read as
// '\', a drive letter (upper case) and a root directory always present (a
// path without a drive is on the current drive, a path without a root
// directory below that drive's current directory), runs of separators
// collapsed, the trailing dots and spaces of each name dropped, "." removed
// and ".." resolved against the names before it, never above the root. A
// trailing separator is kept. Letter case is otherwise kept as written.
// FALSE, leaving the buffer as it was, when the full form does not fit.
BOOL CanonicalizePath(LPSTR path);

#endif
