/*
 * Shows Linux directory entries as DOS ones, combining the lstat result, the write bits and one
 * extended attribute. ReadEntry and ReadNames ask the overlay before the disk and then let it
 * adjust what the disk said, so changes held back show in both. FillEntry and FillLook work from
 * an lstat already taken and leave the overlay out. StoreDosBits writes the text that
 * ReadDosAttrib later parses. The path helpers work on strings alone, except RealPath, which looks
 * at the disk.
 */
#include "host/machine/disk.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/machine/entry_calls.h"
#include "host/machine/overlay.h"

namespace host::disk {
namespace {

// Wine and Samba keep the DOS attributes as "0x%x" text (Samba may put a
// binary record after a NUL; only the text matters here).
bool ReadDosAttrib(const EntryAt& entry, unsigned* bits) {
    char value[64];
    // One byte is held back for the NUL added below, since the stored text need not end in one and
    // strtoul must stop inside the buffer.
    const ssize_t length = GetAttributeAt(entry, kDosAttribName, value, sizeof value - 1);
    if (length <= 2) return false;
    value[length] = '\0';
    if (value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return false;
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(value + 2, &end, 16);
    // No hex digit after the prefix means no attributes at all, not a value of zero.
    if (end == value + 2) return false;
    *bits = static_cast<unsigned>(parsed) & kDosBitsMask;
    return true;
}

}  // namespace

std::string Join(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LexicallyNormal(const std::string& absolute) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes size() so that an empty path still makes one pass. "/a/./b/../c" leaves
    // a, then a b, then a, then a c.
    while (start <= absolute.size()) {
        size_t end = absolute.find('/', start);
        if (end == std::string::npos) end = absolute.size();
        const std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            // At the root ".." has nothing to drop, so "/../a" becomes "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normal;
    for (const std::string& part : parts) normal += "/" + part;
    return normal.empty() ? "/" : normal;
}

std::string RealPath(const std::string& path) {
    // Links are resolved here. Given a null buffer, realpath allocates the result, which must be
    // freed.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string result = real;
    std::free(real);
    return result;
}

bool IsWithin(const std::string& path, const std::string& root) {
    // The general test would look for a slash after the root's own, and so refuse "/a".
    if (root == "/") return !path.empty() && path[0] == '/';
    // The slash after the prefix keeps "/a/bc" from counting as inside "/a/b".
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

unsigned StoredDosBits(const EntryAt& entry) {
    unsigned bits = 0;
    return ReadDosAttrib(entry, &bits) ? bits : 0;
}

unsigned DefaultDosBits(const std::string& name, bool isDirectory) {
    unsigned bits = isDirectory ? 0u : unsigned{kAttrArchive};
    if (!name.empty() && name[0] == '.') bits |= kAttrHidden;
    return bits;
}

bool ReadEntry(const std::string& directory, const std::string& name, DirEntry* entry) {
    const std::string path = Join(directory, name);
    if (!overlay::Empty()) {
        // An entry gone or made in the overlay is answered from there alone, as the disk may still
        // hold the old one or nothing.
        const overlay::Entry* kept = overlay::Find(path);
        if (kept != nullptr && (kept->gone || kept->made)) return overlay::AdjustEntry(directory, name, false, entry);
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return false;
    FillEntry(directory, name, info, entry);
    return overlay::Empty() || overlay::AdjustEntry(directory, name, true, entry);
}

void FillEntry(const std::string& directory, const std::string& name, const struct stat& info,
               DirEntry* entry, int handle) {
    DirEntry read;  // `name` may be entry->hostName itself
    read.hostName = name;
    read.longName = WindowsNameOf(name);
    read.shortName = ShortNameOf(name);
    FillLook(directory, name, info, &read, handle);
    *entry = std::move(read);
}

void FillLook(const std::string& directory, const std::string& name, const struct stat& info,
              DirEntry* entry, int handle) {
    entry->isLink = S_ISLNK(info.st_mode);
    entry->modified = static_cast<int64_t>(info.st_mtime);
    const bool isDirectory = S_ISDIR(info.st_mode);
    entry->size = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;

    // The sources only add bits: a file ".x" of mode 0444 with "0x4" stored is archive, hidden,
    // system and read-only.
    unsigned bits = DefaultDosBits(name, isDirectory);
    unsigned stored = 0;
    if (!entry->isLink) {
        // Links carry no user attributes on Linux; they keep the defaults.
        if (ReadDosAttrib({handle, directory, name}, &stored)) bits |= stored;
        // One write bit for owner, group or others is enough to make the entry writable.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) bits |= kAttrReadOnly;
    }
    if (isDirectory) bits |= kAttrDirectory;
    entry->attributes = bits;
}

namespace {
// Counts directories opened on the disk; a listing answered from the overlay alone adds nothing.
size_t namesReads = 0;
}  // namespace

size_t NamesReads() { return namesReads; }

bool ReadNames(const std::string& directory, std::vector<std::string>* names) {
    if (!overlay::Empty()) {
        const overlay::Entry* kept = overlay::Find(directory);
        if (kept != nullptr && kept->gone) return false;
        if (kept != nullptr && kept->made) {
            // A directory made in the overlay starts empty, and its names come from there.
            names->clear();
            overlay::AdjustNames(directory, names);
            return true;
        }
    }
    DIR* stream = opendir(directory.c_str());
    if (stream == nullptr) return false;
    ++namesReads;
    names->clear();
    while (const dirent* item = readdir(stream)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        names->emplace_back(item->d_name);
    }
    closedir(stream);
    overlay::AdjustNames(directory, names);
    return true;
}

bool StoreDosBits(const EntryAt& entry, bool isDirectory, unsigned bits) {
    (void)isDirectory;
    // Archive alone masks to zero and so removes the attribute; read-only is dropped too, being
    // read from the mode.
    bits &= kDosBitsMask;
    if (bits == 0) {
        // Absent already is fine.
        return RemoveAttributeAt(entry, kDosAttribName) == 0 || errno == ENODATA;
    }
    char value[16];
    // At most ten characters and a NUL, so 16 bytes suffice. The length leaves out the NUL, which
    // is therefore not stored.
    const int length = std::snprintf(value, sizeof value, "0x%x", bits);
    // ENOTSUP (no user attributes here) and the like: hidden and system are
    // then simply not kept, as on a disk that cannot hold them.
    return SetAttributeAt(entry, kDosAttribName, value, static_cast<size_t>(length)) == 0;
}

}  // namespace host::disk
