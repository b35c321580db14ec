// The directories of the image as this run has read them: each directory's
// names are read once (one pass of getdents), indexed by the folded name it
// shows (ANSI) and by the folded short name, and kept true by the machine's own changes
// (a file made, written, re-attributed or deleted, a directory made or
// removed), so a name is found without reading the directory again, however
// large it is.
//
// What a path's last name finds is still looked at on the disk, with one
// lstat relative to a handle on its directory: an entry gone since is
// passed over, and one whose times, size or mode have changed (or whose
// times were too recent to tell, within the file system clock's
// granularity) has its attributes read again. A search (List), and a name
// that is not found, look at the directory's own times, and the directory
// is read again when another program has changed it since this run last
// read or changed it. Another program's change made within the same clock
// tick as one of this run's own in that directory leaves the times as this
// run's change left them; it is seen by the next run, which opens a new
// machine with nothing cached.
//
// A dry run's changes (and the writes a real run keeps to write back later)
// are not on the disk but in the overlay: the listings stay what the disk
// holds, and every answer shows them as the overlay's changes would leave
// them, so a dry run reads each directory once, as the real run does.
#ifndef QUARN_HOST_MACHINE_DIRECTORY_CACHE_H
#define QUARN_HOST_MACHINE_DIRECTORY_CACHE_H

#include <memory>
#include <string>
#include <map>
#include <vector>

#include "host/machine/machine.h"

namespace host {

class DirectoryCache {
public:
    DirectoryCache();
    ~DirectoryCache();
    DirectoryCache(const DirectoryCache&) = delete;
    DirectoryCache& operator=(const DirectoryCache&) = delete;

    enum class Answer { Found, Missing, Unreadable, Ambiguous };

    // The entry of `directory` that `name` (ANSI) stands for: the one whose
    // shown name (Win32 only) or short name is `name` in the code page's
    // letter case. Ambiguous when more than one entry answers to it (two
    // Linux names that differ only in case, a long name and another's short
    // name, two long names with one short name): none of them is the entry.
    // Unreadable when the directory cannot be listed. Without `check` an
    // entry already read is taken as it was (for the directories on the way
    // to a path's last name).
    Answer Find(const std::string& directory, const std::string& name, NameMatch match, bool check,
                DirEntry* entry);

    // The entries, without "." and "..", in listing order; false when the
    // directory cannot be read.
    bool List(const std::string& directory, std::vector<DirEntry>* entries);
    // The same with the names only (hostName, longName, shortName), for a
    // caller that looks at each entry when it comes to it (Entry).
    bool ListNames(const std::string& directory, std::vector<DirEntry>* entries);

    // The entry of exactly this long name, looked at on the disk again; false
    // when it has gone.
    bool Entry(const std::string& directory, const std::string& longName, DirEntry* entry);
    // The same as this run last saw it (a path just resolved has looked at
    // its last name), read from the disk only when it has not been yet.
    bool Known(const std::string& directory, const std::string& longName, DirEntry* entry);

    // The entry a search has just handed out, looked at on the disk as it did
    // so: the calls a program makes on that entry next (its attributes set,
    // its deletion) go by that look rather than looking again, until
    // anything else is looked at, read or changed here.
    void HandOut(const std::string& directory, const std::string& hostName);

    // The machine's own changes to the entry `name` of `directory`.
    void Changed(const std::string& directory, const std::string& name);  // made or altered
    // The entry's attributes are now these (the directory bit among them),
    // as this run set them; its times then tell nothing new once.
    void Reattributed(const std::string& directory, const std::string& name, unsigned attributes);
    void Removed(const std::string& directory, const std::string& name);
    // A removed directory: its listing and those below it are dropped.
    void Forget(const std::string& directory);

    // A handle on `directory` for calls relative to it, opened without
    // following a link anywhere on its path; -1 when it cannot be opened.
    // It stays open while the directory is listed here.
    int Handle(const std::string& directory);

    // How many times a directory's names were read from the disk.
    size_t Reads() const { return reads_; }

    // Moves on whenever a name could come to stand for another entry than
    // before, or a directory could go: a listing read or dropped, an entry
    // made or found gone. Deleting a file does not move it: no path through
    // a directory ran through that file.
    uint64_t Generation() const { return generation_; }

private:
    struct Listing;
    Listing* Read(const std::string& directory);
    Listing* Lookup(const std::string& directory);  // as kept, or null
    Listing* Get(const std::string& directory);    // as read, reading it when new
    Listing* Fresh(const std::string& directory);  // read again when changed by another
    bool Names(const std::string& directory, Listing** listing, std::vector<std::string>* names);
    bool EntryOnDisk(const std::string& directory, const std::string& longName, DirEntry* entry);
    bool Validate(Listing& listing, const std::string& directory, const std::string& longName,
                  DirEntry* entry);
    int HandleOf(Listing& listing, const std::string& directory);
    void Restamp(Listing& listing, const std::string& directory);
    void CloseHandle(Listing& listing);

    std::map<std::string, std::unique_ptr<Listing>> listings_;  // by host path
    std::vector<Listing*> handles_;  // the listings whose handles are open, oldest first
    size_t reads_ = 0;
    uint64_t generation_ = 0;
    bool IsHandedOut(const Listing* listing, const std::string& hostName) const {
        return handedOut_ != nullptr && handedOut_ == listing && handedOutName_ == hostName;
    }
    const Listing* handedOut_ = nullptr;  // see HandOut
    std::string handedOutName_;
    std::string lastKey_;       // the directory last looked up, and its listing
    Listing* last_ = nullptr;
};

// The same for a directory not listed here, to be closed by the caller.
int OpenDirectoryHandle(const std::string& directory);

}  // namespace host

#endif
