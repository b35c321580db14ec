// Calls on one entry of a directory, made relative to a handle on the
// directory (OpenDirectoryHandle) so that nothing on the way to it is looked
// up again, and never following a link at the entry itself: an entry
// swapped for a link after it was looked at is not written through.
//
// The attribute calls use getxattrat/setxattrat/removexattrat (Linux 6.13)
// and the mode call fchmodat2 (Linux 6.6); on an older kernel, or in a
// sandbox that refuses calls it does not know, they fall back to the
// l*xattr calls on the entry's path and to fchmodat relative to the handle.
// Each returns what its Linux call returns, with errno set.
#ifndef QUARN_HOST_MACHINE_ENTRY_CALLS_H
#define QUARN_HOST_MACHINE_ENTRY_CALLS_H

#include <sys/types.h>

#include <string>

namespace host::disk {

// `handle` is a handle on `directory`, or -1 to go by the path alone.
struct EntryAt {
    int handle;
    const std::string& directory;
    const std::string& name;
};

ssize_t GetAttributeAt(const EntryAt& entry, const char* attribute, char* value, size_t size);
int SetAttributeAt(const EntryAt& entry, const char* attribute, const char* value, size_t size);
int RemoveAttributeAt(const EntryAt& entry, const char* attribute);
// Sets the permission bits of a regular file or directory; a link is refused.
int ChangeModeAt(const EntryAt& entry, mode_t mode);

// Takes the fallbacks whatever the kernel has, as on an older one (tests).
void UseFallbackCalls(bool fallback);

}  // namespace host::disk

#endif
