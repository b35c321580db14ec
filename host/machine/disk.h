// The Linux side of the machine: reading one directory entry with its DOS
// attributes, and small path helpers. Nothing here follows a link.
#ifndef QUARN_HOST_MACHINE_DISK_H
#define QUARN_HOST_MACHINE_DISK_H

#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/machine/entry_calls.h"
#include "host/machine/machine.h"

namespace host::disk {

std::string Join(const std::string& directory, const std::string& name);
// The directory part of a host path ("/a/b" -> "/a", "/a" -> "/").
std::string ParentOf(const std::string& path);

// "/a/./b/../c" -> "/a/c" for an absolute path; no disk access.
std::string LexicallyNormal(const std::string& absolute);
// The real path of an existing path, or empty.
std::string RealPath(const std::string& path);
// True when `path` is `root` or lies below it (both normalised).
bool IsWithin(const std::string& path, const std::string& root);

// Fills `entry` from the entry `name` of `directory` (lstat, the write bits
// and user.DOSATTRIB); false when it does not exist.
bool ReadEntry(const std::string& directory, const std::string& name, DirEntry* entry);
// The same from the entry's lstat, already taken; `handle` is a handle on
// `directory` (or -1) for reading the attribute.
void FillEntry(const std::string& directory, const std::string& name, const struct stat& info,
               DirEntry* entry, int handle = -1);
// The same but for the names, which `entry` keeps as they are.
void FillLook(const std::string& directory, const std::string& name, const struct stat& info,
              DirEntry* entry, int handle = -1);

// The names in a directory, without "." and ".."; false when it cannot be read.
bool ReadNames(const std::string& directory, std::vector<std::string>* names);
// How many directories ReadNames has read from the disk in this process.
size_t NamesReads();

// The extended attribute that keeps an entry's hidden and system bits.
inline constexpr const char kDosAttribName[] = "user.DOSATTRIB";

// The bits a name has whatever the attribute says: a file is archived, a
// dot name hidden (as Wine shows it, however its attributes are set). The
// archive bit is never kept: as under Wine, a file always has it and a
// directory never.
unsigned DefaultDosBits(const std::string& name, bool isDirectory);
// Stores the bits as they are asked for (removing the attribute when none
// is), as Wine does: a dot name's hidden bit is stored only when asked;
// a file system without user attributes keeps nothing, and false says so.
bool StoreDosBits(const EntryAt& entry, bool isDirectory, unsigned bits);

// The bits user.DOSATTRIB keeps for the entry; 0 when it has none.
unsigned StoredDosBits(const EntryAt& entry);

// What user.DOSATTRIB keeps; Wine reads no other bit of it.
constexpr unsigned kDosBitsMask = kAttrHidden | kAttrSystem;

}  // namespace host::disk

#endif
