// The file-system primitives: every file operation of the program goes
// through these, which hide how the host is reached in each host mode.
#ifndef QUARN_SYSTEM_FILESYS_H
#define QUARN_SYSTEM_FILESYS_H

#include "win16.h"

#define SYS_PATH_SIZE 256
// Read-only, hidden, system and directory entries, besides normal files.
#define SEARCH_ATTRIBUTES 0x17
#define ATTRIBUTE_DIRECTORY 0x10

enum PathForm {
    Short = 0,  // each component in its 8.3 form where the host has one
    Long = 1    // each component in its long form
};

// The state of one directory search, owned by the caller.
struct FindRecord {
    char name[SYS_PATH_SIZE];  // entry found, without its directory
    WORD attributes;           // bit 0x10: a directory
    struct find_t dosFind;     // Win16 mode: carries the search
    DWORD searchHandle;        // Win32 modes; INVALID_HANDLE_VALUE after a failed start
    WIN32_FIND_DATAA win32Find;
};

void SysDeleteFile(LPCSTR path);
void SysRemoveDir(LPCSTR path);
// The same for an entry a search found, named both as the path a caller
// built from the search's names (`path`) and with each component in the
// short form the search gave (`shortPath`, see FoundShortName): where
// the host mode needs the short form, it is not looked up again. An empty
// shortPath leaves the lookup to be made.
void SysDeleteFoundFile(LPCSTR path, LPCSTR shortPath);
void SysRemoveFoundDir(LPCSTR path, LPCSTR shortPath);
// The name of the found entry in its 8.3 form, where the host has one.
LPCSTR FoundShortName(const struct FindRecord* record);
void SysSetAttributes(LPCSTR path, WORD attributes);
// 0 when an entry was found.
WORD SysFindFirst(LPCSTR pattern, WORD attributes, FindRecord* record);
WORD SysFindNext(FindRecord* record);
void SysFindClose(FindRecord* record);
// TRUE when searches give the DOS 8.3 names of entries (the 16-bit
// services), FALSE when they give long names.
BOOL SearchesGiveShortNames(void);
// Rewrites a 256-byte path buffer in place into its full form (see
// CanonicalizePath) and then, name by name, into the given form.
void NormalizePath(LPSTR path, PathForm form);
// TRUE when the path names an existing file or directory.
BOOL PathExists(LPCSTR path);
// TRUE when the host says there is no such file: not when the drive it is
// on cannot be read (not ready), which tells nothing about the file.
BOOL PathMissing(LPCSTR path);

#endif
