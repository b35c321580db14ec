// The key below HKEY_LOCAL_MACHINE that holds the counts of shared files:
// one value per file, named by its full path, counting the installations
// that use it.
#ifndef QUARN_SHARED_DLLS_H
#define QUARN_SHARED_DLLS_H

#define SHARED_DLLS_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"

#endif
