#include "host/machine/directory_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>
#include <unordered_map>

#include "host/machine/disk.h"
#include "host/machine/mounts.h"
#include "host/machine/name_index.h"
#include "host/machine/names.h"
#include "host/machine/overlay.h"

namespace host {
namespace {

// Directories whose handles stay open at once: a tree walk needs one per
// level it is in, and a log whose files go round more directories than are
// held costs a close and an open for every file. An eighth of the process's
// descriptors, at least 32 and at most 256, leaves the rest to what the run
// opens itself.
size_t OpenHandles() {
    // Read once: the limit a run starts with is the one it works under.
    static const size_t held = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return size_t{32};
        return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur / 8), 32, 256);
    }();
    return held;
}

// Longer than the coarse clock that stamps file times (one tick, a few
// milliseconds): a change within it of a look may leave the times as they were.
constexpr int64_t kClockGranularityNs = 20'000'000;

int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// A statx's answer in the form lstat gives it.
struct stat StatOf(const struct statx& looked) {
    struct stat info {};
    info.st_dev = makedev(looked.stx_dev_major, looked.stx_dev_minor);
    info.st_ino = looked.stx_ino;
    info.st_mode = looked.stx_mode;
    info.st_nlink = looked.stx_nlink;
    info.st_uid = looked.stx_uid;
    info.st_gid = looked.stx_gid;
    info.st_size = static_cast<off_t>(looked.stx_size);
    info.st_mtim = {static_cast<time_t>(looked.stx_mtime.tv_sec), static_cast<long>(looked.stx_mtime.tv_nsec)};
    info.st_ctim = {static_cast<time_t>(looked.stx_ctime.tv_sec), static_cast<long>(looked.stx_ctime.tv_nsec)};
    info.st_atim = {static_cast<time_t>(looked.stx_atime.tv_sec), static_cast<long>(looked.stx_atime.tv_nsec)};
    return info;
}

// What lstat said of an entry when it was last read.
struct Stamp {
    bool settled = false;  // its times were older than the clock's granularity
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;

    static Stamp Of(const struct stat& info, int64_t lookedAt) {
        Stamp stamp;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.mode = info.st_mode;
        stamp.size = info.st_size;
        stamp.modified = Nanoseconds(info.st_mtim);
        stamp.changed = Nanoseconds(info.st_ctim);
        stamp.settled = stamp.modified + kClockGranularityNs < lookedAt;
        return stamp;
    }

    // True when `now` shows the same entry, unchanged, and that can be believed.
    bool Holds(const Stamp& now) const {
        return settled && device == now.device && inode == now.inode && mode == now.mode &&
               size == now.size && modified == now.modified && changed == now.changed;
    }
    // The same for a directory as an entry of its parent: its times and size
    // move with what it holds, so only its identity and mode are compared.
    bool HoldsDirectory(const Stamp& now) const {
        return device == now.device && inode == now.inode && mode == now.mode;
    }
};

// The names an entry shows beside its host name, kept only where they differ
// from it (most names on a disk are their own long and short names): a
// listing of 100,000 entries would otherwise keep most of its memory in
// three strings an entry.
class ShownNames {
public:
    void Set(const std::string& hostName, const std::string& longName, const std::string& shortName) {
        text_.reset();
        if (longName == hostName && shortName == hostName) return;
        text_ = std::make_unique<char[]>(longName.size() + shortName.size() + 2);
        std::memcpy(text_.get(), longName.c_str(), longName.size() + 1);
        std::memcpy(text_.get() + longName.size() + 1, shortName.c_str(), shortName.size() + 1);
    }
    std::string_view Long(const std::string& hostName) const {
        return text_ ? std::string_view(text_.get()) : std::string_view(hostName);
    }
    std::string_view Short(const std::string& hostName) const {
        if (!text_) return hostName;
        const char* longName = text_.get();
        return std::string_view(longName + std::strlen(longName) + 1);
    }

private:
    std::unique_ptr<char[]> text_;  // the long name and the short, each ended by a NUL
};

// What a look at an entry told: a DirEntry's all but its names.
struct Look {
    uint64_t size = 0;
    int64_t modified = 0;
    uint64_t device = 0;
    uint64_t mountId = 0;
    unsigned attributes = 0;
    bool isLink = false;
    bool mountKnown = false;

    void From(const DirEntry& entry) {
        size = entry.size;
        modified = entry.modified;
        device = entry.device;
        mountId = entry.mountId;
        attributes = entry.attributes;
        isLink = entry.isLink;
        mountKnown = entry.mountKnown;
    }
    void Into(DirEntry* entry) const {
        entry->size = size;
        entry->modified = modified;
        entry->device = device;
        entry->mountId = mountId;
        entry->attributes = attributes;
        entry->isLink = isLink;
        entry->mountKnown = mountKnown;
    }
};

struct Slot {
    ShownNames names;
    Look look;  // once `loaded`
    bool loaded = false;
    // Re-attributed by this run, which knows the result: the next look takes
    // it as it is, the one after takes the disk's times as those of the change.
    enum class Own { None, Changed, Adopt } own = Own::None;
    Stamp stamp;
};

// An entry of a listing, by its host name; it stays where it is while it is
// listed.
using Node = std::pair<const std::string, Slot>;

// The entry as its node keeps it, names and all.
DirEntry EntryOf(const Node& node) {
    DirEntry entry;
    entry.hostName = node.first;
    entry.longName = node.second.names.Long(node.first);
    entry.shortName = node.second.names.Short(node.first);
    node.second.look.Into(&entry);
    return entry;
}

std::string_view LongOf(const Node& node) { return node.second.names.Long(node.first); }
std::string_view ShortOf(const Node& node) { return node.second.names.Short(node.first); }

// Folded names to the entries that have them, found by the folded name's
// hash alone (a candidate is checked against the name itself).
using Index = NameIndex<Node>;

size_t KeyOf(const std::string& folded) { return std::hash<std::string>{}(folded); }

// A dry run's changes (and the writes a real run keeps for later) live in
// the overlay: while it holds any, what the listings say of the disk is
// shown as those changes would leave it.
bool Overlaid() { return !overlay::Empty(); }

// The overlay's word on an entry of `directory` that the disk holds
// (`onDisk`, `entry` as read) or not: false when there is no such entry.
bool AsOverlaid(const std::string& directory, const std::string& name, bool onDisk, DirEntry* entry) {
    const overlay::Entry* kept = overlay::Find(disk::Join(directory, name));
    if (kept != nullptr && (kept->gone || kept->made)) return overlay::AdjustEntry(directory, name, false, entry);
    return overlay::AdjustEntry(directory, name, onDisk, entry);
}

// Whether the overlay has the entry gone or made (what the disk says of it
// then does not count).
bool OverlayDecides(const std::string& directory, const std::string& name) {
    const overlay::Entry* kept = overlay::Find(disk::Join(directory, name));
    return kept != nullptr && (kept->gone || kept->made);
}

// Whether `candidate` (a Linux name) answers to the folded `name`: by the
// name it shows (Win32 only) or by its short name.
bool AnswersTo(const std::string& candidate, const std::string& folded, NameMatch match) {
    return (match == NameMatch::Win32 && names::FoldName(WindowsNameOf(candidate)) == folded) ||
           names::FoldName(ShortNameOf(candidate)) == folded;
}

// An entry with its names only, as a listing first holds it.
DirEntry NamesOf(const std::string& hostName) {
    DirEntry entry;
    entry.hostName = hostName;
    entry.longName = WindowsNameOf(hostName);
    entry.shortName = ShortNameOf(hostName);
    return entry;
}

}  // namespace

struct DirectoryCache::Listing {
    std::unordered_map<std::string, Slot> entries;  // by host name
    Index byLong;   // folded long (Windows) name -> host names
    Index byShort;  // folded short name -> host names
    Stamp stamp;    // of the directory itself
    int handle = -1;

    void Insert(const std::string& name) {
        auto [at, made] = entries.try_emplace(name);
        if (!made) return;
        at->second.names.Set(name, WindowsNameOf(name), ShortNameOf(name));
        Node* node = &*at;
        byLong.Add(KeyOf(names::FoldName(LongOf(*node))), node);
        byShort.Add(KeyOf(names::FoldName(ShortOf(*node))), node);
    }

    // The host names in listing order.
    std::vector<std::string> SortedNames() const {
        std::vector<std::string> names;
        names.reserve(entries.size());
        for (const auto& [name, slot] : entries) names.push_back(name);
        std::sort(names.begin(), names.end(), names::ListsBefore);
        return names;
    }

    void Erase(const std::string& name) {
        const auto at = entries.find(name);
        if (at == entries.end()) return;
        const Node* node = &*at;
        byLong.Remove(KeyOf(names::FoldName(LongOf(*node))), node);
        byShort.Remove(KeyOf(names::FoldName(ShortOf(*node))), node);
        entries.erase(at);
    }
};

DirectoryCache::DirectoryCache() = default;

DirectoryCache::~DirectoryCache() {
    for (Listing* listing : handles_) close(listing->handle);
}

void DirectoryCache::CloseHandle(Listing& listing) {
    if (listing.handle < 0) return;
    close(listing.handle);
    listing.handle = -1;
    handles_.erase(std::remove(handles_.begin(), handles_.end(), &listing), handles_.end());
}

int OpenDirectoryHandle(const std::string& directory) {
    // No link anywhere on the way is followed; without openat2 a link is
    // still refused as the last name.
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long opened = syscall(SYS_openat2, AT_FDCWD, directory.c_str(), &how, sizeof how);
    // ENOSYS from an older kernel, EPERM from a sandbox that does not know the call.
    if (opened >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(opened);
    return open(directory.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int DirectoryCache::HandleOf(Listing& listing, const std::string& directory) {
    if (listing.handle >= 0) return listing.handle;
    if (handles_.size() >= OpenHandles()) CloseHandle(*handles_.front());
    listing.handle = OpenDirectoryHandle(directory);
    if (listing.handle >= 0) handles_.push_back(&listing);
    return listing.handle;
}

DirectoryCache::Listing* DirectoryCache::Read(const std::string& directory) {
    handedOut_ = nullptr;
    const int64_t lookedAt = Now();
    DIR* stream = opendir(directory.c_str());
    if (stream == nullptr) return nullptr;
    ++reads_;
    ++generation_;
    auto listing = std::make_unique<Listing>();
    struct stat info {};
    if (fstat(dirfd(stream), &info) == 0) listing->stamp = Stamp::Of(info, lookedAt);
    while (const dirent* item = readdir(stream)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        listing->Insert(item->d_name);
    }
    closedir(stream);
    Listing* kept = listing.get();
    auto& slot = listings_[directory];
    if (slot) CloseHandle(*slot);
    slot = std::move(listing);
    lastKey_ = directory;
    last_ = kept;
    return kept;
}

DirectoryCache::Listing* DirectoryCache::Lookup(const std::string& directory) {
    // A run works in one directory at a time: its listing is asked for again and again.
    if (last_ != nullptr && lastKey_ == directory) return last_;
    const auto found = listings_.find(directory);
    if (found == listings_.end()) return nullptr;
    lastKey_ = directory;
    last_ = found->second.get();
    return last_;
}

DirectoryCache::Listing* DirectoryCache::Get(const std::string& directory) {
    Listing* listing = Lookup(directory);
    return listing != nullptr ? listing : Read(directory);
}

DirectoryCache::Listing* DirectoryCache::Fresh(const std::string& directory) {
    Listing* known = Lookup(directory);
    if (known == nullptr) return Read(directory);
    Listing& listing = *known;
    const int64_t lookedAt = Now();
    struct stat info {};
    const int handle = HandleOf(listing, directory);
    if ((handle >= 0 ? fstat(handle, &info) : stat(directory.c_str(), &info)) != 0) return Read(directory);
    return listing.stamp.Holds(Stamp::Of(info, lookedAt)) ? &listing : Read(directory);
}

bool DirectoryCache::Validate(Listing& listing, const std::string& directory, const std::string& longName,
                              DirEntry* entry) {
    handedOut_ = nullptr;
    const auto at = listing.entries.find(longName);
    if (at == listing.entries.end()) return false;
    Slot& slot = at->second;
    if (slot.loaded && slot.own == Slot::Own::Changed) {
        slot.own = Slot::Own::Adopt;
        if (entry != nullptr) *entry = EntryOf(*at);
        return true;
    }
    const int64_t lookedAt = Now();
    // One statx tells what lstat tells and the entry's mount as well, so a
    // change made through this look needs no second one for the mount.
    struct statx looked {};
    const int handle = HandleOf(listing, directory);
    const bool relative = handle >= 0;
    if (statx(relative ? handle : AT_FDCWD, relative ? longName.c_str() : disk::Join(directory, longName).c_str(),
              AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &looked) != 0) {
        ++generation_;
        listing.Erase(longName);  // gone behind this run's back
        return false;
    }
    const struct stat info = StatOf(looked);
    const Stamp now = Stamp::Of(info, lookedAt);
    if (slot.loaded && slot.own == Slot::Own::Adopt) {
        slot.stamp = now;
        slot.stamp.settled = true;
        slot.own = Slot::Own::None;
    } else if (!slot.loaded ||
               !(S_ISDIR(now.mode) ? slot.stamp.HoldsDirectory(now) : slot.stamp.Holds(now))) {
        DirEntry read;
        disk::FillLook(directory, longName, info, &read, handle);
        slot.look.From(read);
        slot.loaded = true;
        slot.stamp = now;
    }
    mounts::Identity mount;
    mounts::IdentityFromLook(mounts::Probing() ? disk::Join(directory, longName) : std::string(), looked, &mount);
    slot.look.mountKnown = true;
    slot.look.device = mount.device;
    slot.look.mountId = mount.mountId;
    if (entry != nullptr) *entry = EntryOf(*at);
    return true;
}

DirectoryCache::Answer DirectoryCache::Find(const std::string& directory, const std::string& name,
                                            NameMatch match, bool check, DirEntry* entry) {
    const bool overlaid = Overlaid();
    const overlay::Entry* self = overlaid ? overlay::Find(directory) : nullptr;
    if (self != nullptr && self->gone) return Answer::Unreadable;
    const std::string folded = names::FoldName(name);
    // The names the overlay made here that answer to the name: they count
    // beside the disk's.
    std::vector<std::string> made;
    if (overlaid) {
        if (const std::set<std::string>* names = overlay::MadeIn(directory))
            for (const std::string& candidate : *names)
                if (AnswersTo(candidate, folded, match)) made.push_back(candidate);
    }
    const auto madeCount = [&](DirEntry* kept) {
        size_t present = 0;
        for (const std::string& candidate : made) {
            DirEntry shown;
            if (!AsOverlaid(directory, candidate, false, &shown)) continue;
            *kept = std::move(shown);
            ++present;
        }
        return present;
    };
    if (self != nullptr && self->made) {
        // A directory the overlay made holds only what it made in it.
        DirEntry kept;
        const size_t present = madeCount(&kept);
        if (present > 1) return Answer::Ambiguous;
        if (present == 0) return Answer::Missing;
        if (entry != nullptr) *entry = std::move(kept);
        return Answer::Found;
    }
    // A name that is not there may have come since the directory was read.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Listing* listing = attempt == 0 ? Get(directory) : Fresh(directory);
        if (listing == nullptr) return Answer::Unreadable;
        // Every entry that answers to the name, by the name it shows or by
        // its short name: one is the entry, more are none. Nearly always
        // there is one, or none.
        constexpr size_t kFew = 4;
        Node* few[kFew];
        size_t count = 0;
        std::vector<Node*> more;
        const auto add = [&](const Index& index, bool longNames) {
            index.ForEach(KeyOf(folded), [&](Node* candidate) {
                if (!names::EqualsIgnoringCase(longNames ? LongOf(*candidate) : ShortOf(*candidate), folded))
                    return;
                if (std::find(few, few + std::min(count, kFew), candidate) != few + std::min(count, kFew) ||
                    std::find(more.begin(), more.end(), candidate) != more.end())
                    return;
                if (count < kFew) few[count] = candidate;
                else more.push_back(candidate);
                ++count;
            });
        };
        if (match == NameMatch::Win32) add(listing->byLong, true);
        add(listing->byShort, false);
        size_t present = 0;
        DirEntry kept;
        for (size_t at = 0; at < count; ++at) {
            Node* candidate = at < kFew ? few[at] : more[at - kFew];
            // Its host name, kept: a look that finds it gone drops its node.
            const std::string hostName = candidate->first;
            // Gone, or made over it: the overlay's, counted with the made names.
            if (overlaid && OverlayDecides(directory, hostName)) continue;
            const Slot& slot = candidate->second;
            if ((!check || IsHandedOut(listing, hostName)) && slot.loaded) {
                kept = EntryOf(*candidate);
            } else if (!Validate(*listing, directory, hostName, &kept)) {  // may drop the entry
                continue;
            }
            if (overlaid) AsOverlaid(directory, hostName, true, &kept);
            ++present;
        }
        present += madeCount(&kept);
        if (present > 1) return Answer::Ambiguous;
        if (present == 1) {
            if (entry != nullptr) *entry = std::move(kept);
            return Answer::Found;
        }
    }
    return Answer::Missing;
}

// The host names of `directory` in listing order as the overlay shows them,
// and its listing when the disk holds the directory; false when it cannot
// be read.
bool DirectoryCache::Names(const std::string& directory, Listing** listing, std::vector<std::string>* names) {
    *listing = nullptr;
    names->clear();
    const bool overlaid = Overlaid();
    const overlay::Entry* self = overlaid ? overlay::Find(directory) : nullptr;
    if (self != nullptr && self->gone) return false;
    if (self == nullptr || !self->made) {
        *listing = Fresh(directory);
        if (*listing == nullptr) return false;
        *names = (*listing)->SortedNames();
    }
    if (overlaid) {
        overlay::AdjustNames(directory, names);
        std::sort(names->begin(), names->end(), names::ListsBefore);
    }
    return true;
}

bool DirectoryCache::List(const std::string& directory, std::vector<DirEntry>* entries) {
    entries->clear();
    Listing* listing = nullptr;
    std::vector<std::string> names;
    if (!Names(directory, &listing, &names)) return false;
    const bool overlaid = Overlaid();
    entries->reserve(names.size());
    for (const std::string& name : names) {
        DirEntry entry;
        if (listing == nullptr || (overlaid && OverlayDecides(directory, name))) {
            if (AsOverlaid(directory, name, false, &entry)) entries->push_back(std::move(entry));
        } else if (Validate(*listing, directory, name, &entry) &&
                   (!overlaid || AsOverlaid(directory, name, true, &entry))) {
            entries->push_back(std::move(entry));
        }
    }
    return true;
}

bool DirectoryCache::ListNames(const std::string& directory, std::vector<DirEntry>* entries) {
    entries->clear();
    Listing* listing = nullptr;
    std::vector<std::string> names;
    if (!Names(directory, &listing, &names)) return false;
    entries->reserve(names.size());
    for (const std::string& name : names) entries->push_back(NamesOf(name));
    return true;
}

bool DirectoryCache::Entry(const std::string& directory, const std::string& longName, DirEntry* entry) {
    if (!Overlaid()) return EntryOnDisk(directory, longName, entry);
    DirEntry seen;
    const bool onDisk = !OverlayDecides(directory, longName) && EntryOnDisk(directory, longName, &seen);
    if (!AsOverlaid(directory, longName, onDisk, &seen)) return false;
    if (entry != nullptr) *entry = std::move(seen);
    return true;
}

bool DirectoryCache::EntryOnDisk(const std::string& directory, const std::string& longName, DirEntry* entry) {
    Listing* listing = Get(directory);
    if (listing == nullptr) {
        DirEntry read;
        struct stat info {};
        if (lstat(disk::Join(directory, longName).c_str(), &info) != 0) return false;
        disk::FillEntry(directory, longName, info, &read);
        if (entry != nullptr) *entry = std::move(read);
        return true;
    }
    if (listing->entries.count(longName) == 0) listing = Fresh(directory);
    return listing != nullptr && Validate(*listing, directory, longName, entry);
}

bool DirectoryCache::Known(const std::string& directory, const std::string& longName, DirEntry* entry) {
    const bool overlaid = Overlaid();
    if (Listing* listing = Lookup(directory); listing != nullptr && !(overlaid && OverlayDecides(directory, longName))) {
        const auto at = listing->entries.find(longName);
        if (at != listing->entries.end() && at->second.loaded) {
            DirEntry seen = EntryOf(*at);
            if (overlaid) AsOverlaid(directory, longName, true, &seen);
            if (entry != nullptr) *entry = std::move(seen);
            return true;
        }
    }
    return Entry(directory, longName, entry);
}

// After a change of this run's own the directory's times are taken again
// at once, so that its next search sees no change but another program's.
void DirectoryCache::Restamp(Listing& listing, const std::string& directory) {
    const int64_t lookedAt = Now();
    struct stat info {};
    const int handle = HandleOf(listing, directory);
    if ((handle >= 0 ? fstat(handle, &info) : stat(directory.c_str(), &info)) != 0) {
        listing.stamp.settled = false;
        return;
    }
    listing.stamp = Stamp::Of(info, lookedAt);
    // Its times are this run's own change: only a later one is another's.
    listing.stamp.settled = true;
}

void DirectoryCache::Changed(const std::string& directory, const std::string& name) {
    handedOut_ = nullptr;
    Listing* known = Lookup(directory);
    if (known == nullptr) return;
    Listing& listing = *known;
    ++generation_;
    listing.Insert(name);
    listing.entries.find(name)->second.loaded = false;
    Restamp(listing, directory);
}

void DirectoryCache::Reattributed(const std::string& directory, const std::string& name,
                                  unsigned attributes) {
    handedOut_ = nullptr;
    Listing* listing = Lookup(directory);
    if (listing == nullptr) return;
    const auto at = listing->entries.find(name);
    if (at == listing->entries.end() || !at->second.loaded) return;
    at->second.look.attributes = attributes;
    at->second.own = Slot::Own::Changed;
}

void DirectoryCache::Removed(const std::string& directory, const std::string& name) {
    handedOut_ = nullptr;
    Listing* listing = Lookup(directory);
    if (listing == nullptr) return;
    const auto at = listing->entries.find(name);
    if (at != listing->entries.end() &&
        (!at->second.loaded || (at->second.look.attributes & kAttrDirectory) != 0))
        ++generation_;
    listing->Erase(name);
    Restamp(*listing, directory);
}

void DirectoryCache::Forget(const std::string& directory) {
    handedOut_ = nullptr;
    ++generation_;
    last_ = nullptr;
    const auto self = listings_.find(directory);
    if (self != listings_.end()) {
        CloseHandle(*self->second);
        listings_.erase(self);
    }
    const std::string below = directory + "/";
    for (auto at = listings_.lower_bound(below); at != listings_.end();) {
        if (at->first.compare(0, below.size(), below) != 0) break;
        CloseHandle(*at->second);
        at = listings_.erase(at);
    }
}

void DirectoryCache::HandOut(const std::string& directory, const std::string& hostName) {
    handedOut_ = nullptr;
    Listing* listing = Lookup(directory);
    if (listing == nullptr || Overlaid()) return;
    const auto at = listing->entries.find(hostName);
    if (at == listing->entries.end() || !at->second.loaded) return;
    handedOut_ = listing;
    handedOutName_ = hostName;
}

int DirectoryCache::Handle(const std::string& directory) {
    Listing* listing = Get(directory);
    return listing == nullptr ? -1 : HandleOf(*listing, directory);
}

}  // namespace host
