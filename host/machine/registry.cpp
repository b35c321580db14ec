/*
 * Serves registry calls from three hive files, each parsed into a tree of nodes on first use and
 * held in one Hives object. A call first has Resolve turn its key into a hive index and a node;
 * Walk goes on from there along a path, while the query functions read the node directly. A change
 * is made in the tree first, then put to NoteChangeBefore, and only then does Save commit it; a
 * refusal or a failed immediate write rolls the tree back. Names and string data are converted
 * between ANSI and UTF-16 here, so callers see only ANSI.
 */
#include "host/machine/registry.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "host/machine/changes.h"
#include "host/machine/registry_codepage.h"
#include "host/machine/registry_file.h"
#include "host/machine/registry_hive.h"
#include "host/machine/write_back.h"

namespace host {

using registry::Hive;
using registry::Node;

namespace {

// The values index both kHiveFiles and Hives::hives, so the three must keep the same order.
// kHiveCount is the bound of the loops over all hives.
enum HiveIndex { kSystem = 0, kUser = 1, kUserDefault = 2, kHiveCount = 3 };
constexpr const char* kHiveFiles[kHiveCount] = {"system.reg", "user.reg", "userdef.reg"};

// Wine's own user when user.reg does not name one.
constexpr std::string_view kDefaultUserSid = "S-1-5-21-0-0-0-1000";
// Used both in the header of a new default user hive and as the name of that hive below
// HKEY_USERS.
constexpr std::string_view kDefaultUserKey = ".Default";
// The trailing space belongs to the marker: StandardHeader writes the path directly after it, and
// UserSidOf starts reading there.
constexpr std::string_view kRelativeLine = ";; All keys relative to ";

// The header Wine 8 writes, for a hive the prefix does not have yet.
std::string StandardHeader(int hive) {
    // Each separator comes out as two backslash characters in the text, so a new user header ends
    // in the default SID after a doubled backslash. UserSidOf copes with that because it cuts
    // after the last one.
    std::string relative = "REGISTRY\\\\Machine";
    if (hive == kUser) relative = "REGISTRY\\\\User\\\\" + std::string(kDefaultUserSid);
    if (hive == kUserDefault) relative = "REGISTRY\\\\User\\\\" + std::string(kDefaultUserKey);
    return "WINE REGISTRY Version 2\n" + std::string(kRelativeLine) + relative +
           "\n\n#arch=win64\n";
}

// The last component of the header's ";; All keys relative to" path.
std::string UserSidOf(const std::string& header) {
    const size_t line = header.find(kRelativeLine);
    if (line == std::string::npos) return std::string(kDefaultUserSid);
    const size_t begin = line + kRelativeLine.size();
    // Stopping at a carriage return as well keeps it out of the SID when the lines end in CR LF;
    // with it the name would match no key in UsersHive.
    size_t end = header.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = header.size();
    const std::string path = header.substr(begin, end - begin);
    const size_t slash = path.rfind('\\');
    const std::string sid = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path that ends in a backslash leaves nothing after it, and falls back to the same SID as a
    // header without the marker.
    return sid.empty() ? std::string(kDefaultUserSid) : sid;
}

// A FILETIME counts units of 100 nanoseconds, hence ten million for a second and nanoseconds
// divided by 100. A time 1.5 seconds after the Unix epoch adds 15,000,000 to the constant.
uint64_t RealNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return registry::kFileTimeOfUnixEpoch + static_cast<uint64_t>(now.tv_sec) * 10000000ULL +
           static_cast<uint64_t>(now.tv_nsec) / 100;
}

// Decides which data are converted between ANSI and UTF-16. Data of another type pass through as
// raw bytes, in both directions.
bool IsStringType(uint32_t type) {
    return type == kRegTypeSz || type == kRegTypeExpandSz || type == kRegTypeMultiSz;
}

std::string AnsiData(const registry::Value& value) {
    return IsStringType(value.type) ? registry::StoredDataToAnsi(value.data) : value.data;
}

int SplitPath(std::string_view path, std::vector<std::u16string>* components) {
    components->clear();
    if (!path.empty() && path.front() == '\\') return kRegBadPathname;
    size_t start = 0;
    // The index runs one past the last character so that the final component is pushed although no
    // backslash follows it.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\') {
            if (i > start) {
                components->push_back(registry::AnsiToUtf16(path.substr(start, i - start)));
            }
            start = i + 1;
        }
    }
    return kRegOk;
}

// The full path of a key, as the change record names it.
std::string KeyPath(int hive, const Node* node) {
    // Climbs to the node without a parent, putting each name in front. The top node's own name is
    // left out, as the root's name stands for it. A key opened through HKEY_CLASSES_ROOT is
    // therefore recorded below HKEY_LOCAL_MACHINE\Software\Classes.
    std::string path;
    for (; node != nullptr && node->parent != nullptr; node = node->parent)
        path = std::string("\\").append(registry::Utf16ToAnsi(node->name)).append(path);
    const char* root = hive == kUser ? "HKEY_CURRENT_USER" : hive == kUserDefault ? "HKEY_USERS\\.Default"
                                                                                 : "HKEY_LOCAL_MACHINE";
    return root + path;
}

// A value as a person reads it: "text" for the string types, dword:N, or
// its length in bytes.
std::string ValueText(uint32_t type, const std::string& ansiData) {
    if (IsStringType(type)) {
        std::string text = ansiData;
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return "\"" + text + "\"";
    }
    // A DWORD of any other length than four bytes falls through to the line that gives type and
    // length.
    if (type == kRegTypeDword && ansiData.size() == 4) {
        uint32_t value = 0;
        // The bytes are stored lowest first, so the loop starts at the last one: 2A 01 00 00
        // becomes 0x012A and reads dword:298. The cast keeps bytes above 7F from being
        // sign-extended over the others.
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(ansiData[static_cast<size_t>(i)]);
        return "dword:" + std::to_string(value);
    }
    return "type " + std::to_string(type) + ", " + std::to_string(ansiData.size()) + " bytes";
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Taking each byte as unsigned keeps both digit indexes within 0 to 15: the byte E9 gives e9.
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// A key's values and subkeys, one a line: "V x<name> <type> x<data>" for
// its own values, then "K x<path>" for each key below (relative,
// backslashed) followed by its values; names and data in hex after an "x"
// (so that an empty one is still a word), data as the ANSI functions see it.
// The keys are visited with a stack of their own (a hive may nest keys
// far deeper than the thread's stack reaches), each with the length of the
// path it was entered at.
std::string DescribeTree(const Node& top) {
    std::string out;
    std::string path;
    std::vector<std::pair<const Node*, size_t>> pending{{&top, 0}};
    while (!pending.empty()) {
        // The pair is copied out before pop_back destroys it.
        const auto [node, above] = pending.back();
        pending.pop_back();
        // Cuts the path back to that of the parent. After A\B, its parent's sibling C was entered
        // at length 0, so the path is emptied before C is added.
        path.resize(above);
        if (node != &top) {
            if (!path.empty()) path += '\\';
            path += registry::Utf16ToAnsi(node->name);
            out += "K x" + Hex(path) + "\n";
        }
        for (const registry::Value& value : node->values())
            out += "V x" + Hex(registry::Utf16ToAnsi(value.name)) + " " + std::to_string(value.type) + " x" +
                   Hex(AnsiData(value)) + "\n";
        // Pushed last to first, so that the stack hands them back in stored order and each subtree
        // is finished before the next sibling starts. The path at this point is the node's own,
        // which is what its children must return to.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            if (!(*child)->deleted) pending.emplace_back(child->get(), path.size());
    }
    return out;
}

// Has to run before the tree is changed, since it reads the old value from the node. Without an
// old value, hadOld and the old fields keep their defaults.
Change ValueChange(ChangeKind kind, int hive, const Node* node, std::string_view name) {
    Change change;
    change.kind = kind;
    change.path = KeyPath(hive, node);
    change.valueName = std::string(name);
    if (const registry::Value* old = node->FindValue(registry::AnsiToUtf16(name)); old != nullptr) {
        change.hadOld = true;
        change.oldType = old->type;
        change.oldData = AnsiData(*old);
        change.oldState = ValueText(old->type, change.oldData);
    }
    return change;
}

}  // namespace

struct Registry::Hives {
    struct One {
        explicit One(std::string path) : file(std::move(path)) {}
        registry::HiveFile file;
        // Null until Load succeeds, and still null after a failed load, so the next call reads the
        // file again.
        std::unique_ptr<Hive> model;
        bool unwritten = false;  // changed in memory since the file was written
    };
    std::vector<One> hives;
    // Not cleared by a later success; it has a meaning only after a call that answered with a
    // read, write or format error.
    std::string lastFailure;
    std::function<uint64_t()> now = RealNow;

    // Must answer kRegOk for an index before Model is used with it. A hive already in memory is
    // not read again.
    int Load(int index) {
        One& one = hives[static_cast<size_t>(index)];
        if (one.model) return kRegOk;
        std::string content;
        std::string error;
        bool exists = false;
        if (!one.file.Read(&content, &exists, &error)) {
            lastFailure = error;
            return kRegIoFailed;
        }
        // An empty file holds no keys, as a missing one: both read as a
        // hive with the standard header, and a change writes the file.
        if (content.empty()) {
            one.model = Hive::Empty(StandardHeader(index), now());
            return kRegOk;
        }
        // The content is moved into the parser and can't be used afterwards. The error gets the
        // file's path in front, since the parser is not given it.
        one.model = Hive::Parse(std::move(content), now(), &error);
        if (!one.model) {
            lastFailure = one.file.path() + ": " + error;
            return kRegCorrupt;
        }
        return kRegOk;
    }

    // Dereferences the model unchecked: the hive must have been loaded.
    Hive& Model(int index) { return *hives[static_cast<size_t>(index)].model; }

    // The SID stands in the header of user.reg, so even listing HKEY_USERS loads that hive. On
    // failure `sid` is left as it was.
    int UserSid(std::string* sid) {
        const int result = Load(kUser);
        if (result == kRegOk) *sid = UserSidOf(Model(kUser).header());
        return result;
    }
};

// What a key stands for once its hive is loaded.
struct Registry::Target {
    int hive = -1;  // -1: HKEY_USERS itself, which holds only the two hives
    std::shared_ptr<Node> node;
    bool isRoot = false;  // a root key or the top of a hive: never deleted
};

Registry::Registry(std::string prefix) : hives_(std::make_unique<Hives>()) {
    for (const char* file : kHiveFiles) hives_->hives.emplace_back(prefix + "/" + file);
}

// Defined here, where Hives is a complete type; the unique_ptr in the header could not delete it
// otherwise.
Registry::~Registry() = default;

// Fills in a handle without touching a file, so it cannot fail. The hive is loaded when Resolve
// first meets the key.
RegistryKey Registry::Root(RegistryRoot root) {
    RegistryKey key;
    key.kind_ = root == RegistryRoot::Users ? RegistryKey::Kind::Users : RegistryKey::Kind::Root;
    key.root_ = root;
    return key;
}

const std::string& Registry::LastFailure() const { return hives_->lastFailure; }

bool Registry::LoadAll(std::string* error) {
    // Stops at the first failure, leaving the hives after it unloaded unless an earlier call had
    // loaded them.
    for (int index = 0; index < kHiveCount; ++index) {
        if (hives_->Load(index) != kRegOk) {
            *error = hives_->lastFailure;
            return false;
        }
    }
    return true;
}

// The clock is also read when a hive is loaded, so one set later applies from the next load or
// change on. An empty function would throw at its first call.
void Registry::SetClock(std::function<uint64_t()> now) { hives_->now = std::move(now); }

// Turns a handle into a hive and node. On kRegOk either the hive is -1, for HKEY_USERS itself, or
// the hive is loaded and the node is set; callers test for -1 before touching the node.
int Registry::Resolve(const RegistryKey& key, Target* target) {
    *target = Target{};
    switch (key.kind_) {
        case RegistryKey::Kind::None:
            return kRegInvalidHandle;
        case RegistryKey::Kind::Users:
            target->isRoot = true;
            return kRegOk;
        case RegistryKey::Kind::Node:
            // The handle shares ownership of the node, so a deleted one is still there to be
            // asked.
            if (key.node_->deleted) return kRegKeyDeleted;
            target->hive = key.hive_;
            target->node = key.node_;
            // True for HKEY_USERS\.Default and the user's SID, which Walk opens as ordinary nodes
            // at the top of a hive.
            target->isRoot = key.node_->parent == nullptr;
            return kRegOk;
        case RegistryKey::Kind::Root:
            break;
    }
    // HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT both come from the system hive. HKEY_USERS does not
    // get here, as Root gives it a kind of its own.
    target->hive = key.root_ == RegistryRoot::CurrentUser ? kUser : kSystem;
    if (const int result = hives_->Load(target->hive); result != kRegOk) return result;
    Hive& hive = hives_->Model(target->hive);
    target->node = key.root_ == RegistryRoot::ClassesRoot ? hive.Ensure({u"Software", u"Classes"})
                                                          : hive.root();
    target->isRoot = true;
    return kRegOk;
}

// Expects a change pending in the hive's tree and settles it by Commit or Rollback, whatever the
// outcome. The dry run is tested first, so it never marks a hive as unwritten.
int Registry::Save(int index) {
    Hives::One& one = hives_->hives[static_cast<size_t>(index)];
    if (DryRun()) {
        // A dry run keeps its changes in memory and never writes a hive.
        one.model->Commit();
        return kRegOk;
    }
    if (WriteBackLater()) {
        // Once committed, the change can no longer be rolled back; if the later write fails it
        // stays in memory.
        one.model->Commit();
        one.unwritten = true;
        return kRegOk;
    }
    // The file is written before the commit, so that a failed write can still be undone and the
    // tree does not run ahead of the disk.
    const int result = WriteHive(index);
    if (result == kRegOk) one.model->Commit();
    else one.model->Rollback();
    return result;
}

// The one place a hive file is written.
int Registry::WriteHive(int index) {
    // Writes the whole hive, so one write also covers earlier changes that were put off. It
    // neither commits nor rolls back, and on failure leaves `unwritten` alone.
    Hives::One& one = hives_->hives[static_cast<size_t>(index)];
    std::string error;
    if (one.file.Replace(one.model->Text(), &error) != registry::HiveFile::Result::Ok) {
        hives_->lastFailure = error;
        return kRegIoFailed;
    }
    one.unwritten = false;
    return kRegOk;
}

// A hive that fails does not stop the others. It stays marked as unwritten, so a later call tries
// it again.
bool Registry::WriteBack(std::vector<std::string>* failures) {
    bool ok = true;
    for (int index = 0; index < kHiveCount; ++index) {
        Hives::One& one = hives_->hives[static_cast<size_t>(index)];
        if (!one.unwritten || !one.model || DryRun()) continue;
        const int result = WriteHive(index);
        if (result == kRegOk) continue;
        ok = false;
        if (failures != nullptr) failures->push_back(hives_->lastFailure);
        // Noted as a failed write of the hive file, not of a key, since one write may carry many
        // key changes.
        Change change;
        change.kind = ChangeKind::WriteFile;
        change.path = one.file.path();
        change.hostPath = one.file.path();
        NoteChangeAfter(change, result);
    }
    return ok;
}

// Gives only the index; a caller that needs the tree must load that hive itself. The user hive is
// loaded even for .Default, so when user.reg cannot be read, neither name resolves.
int Registry::UsersHive(const std::u16string& first, bool create, int* hive) {
    std::string sid;
    if (const int result = hives_->UserSid(&sid); result != kRegOk) return result;
    if (registry::SameName(first, registry::AnsiToUtf16(kDefaultUserKey))) {
        *hive = kUserDefault;
    } else if (registry::SameName(first, registry::AnsiToUtf16(sid))) {
        *hive = kUser;
    } else {
        // Nothing below HKEY_USERS but the two hives could be kept.
        return create ? kRegAccessDenied : kRegFileNotFound;
    }
    return kRegOk;
}

// A path or key that does not resolve answers false. Only the hive matters, so the components are
// not looked up, except the first one below HKEY_USERS, which picks the hive.
bool Registry::Unwritten(const RegistryKey& base, std::string_view path) {
    std::vector<std::u16string> components;
    Target target;
    if (SplitPath(path, &components) != kRegOk || Resolve(base, &target) != kRegOk) return false;
    if (target.hive < 0 && (components.empty() || UsersHive(components[0], false, &target.hive) != kRegOk))
        return false;
    return hives_->hives[static_cast<size_t>(target.hive)].unwritten;
}

// Does the work of OpenKey and CreateKey. `key` is set only on success, and `created` is false on
// every failure.
int Registry::Walk(const RegistryKey& base, std::string_view path, bool create, RegistryKey* key,
                   bool* created) {
    if (created != nullptr) *created = false;
    std::vector<std::u16string> components;
    if (const int result = SplitPath(path, &components); result != kRegOk) return result;
    Target target;
    if (const int result = Resolve(base, &target); result != kRegOk) return result;
    if (target.hive < 0) {
        if (components.empty()) {
            *key = Root(RegistryRoot::Users);
            return kRegOk;
        }
        if (const int result = UsersHive(components[0], create, &target.hive); result != kRegOk) return result;
        if (const int result = hives_->Load(target.hive); result != kRegOk) return result;
        target.node = hives_->Model(target.hive).root();
        // The first component has picked the hive and is no key inside it: for .Default\Software,
        // only Software is looked up from the top of userdef.reg.
        components.erase(components.begin());
    }
    Hive& hive = hives_->Model(target.hive);
    std::shared_ptr<Node> node;
    if (create) {
        bool made = false;
        node = hive.CreateKey(target.node, components, hives_->now(), &made);
        // When the whole path was there already, nothing is recorded or saved.
        if (made) {
            Change change;
            change.kind = ChangeKind::CreateKey;
            change.path = KeyPath(target.hive, node.get());
            // A refusal takes back every key this call made, intermediate ones included. The
            // record holds the path as text, so it outlasts the node.
            if (!NoteChangeBefore(change)) {
                hive.Rollback();
                return FinishChange(change, kRegAccessDenied);
            }
            // No rollback is needed here, as Save has already undone a write that failed.
            if (const int result = Save(target.hive); result != kRegOk) return FinishChange(change, result);
            NoteChangeAfter(change, kRegOk);
        }
        if (created != nullptr) *created = made;
    } else {
        node = Hive::Find(target.node, components);
        if (!node) return kRegFileNotFound;
    }
    key->kind_ = RegistryKey::Kind::Node;
    key->root_ = base.root_;
    key->hive_ = target.hive;
    key->node_ = node;
    return kRegOk;
}

int Registry::OpenKey(const RegistryKey& base, std::string_view path, RegistryKey* key) {
    return Walk(base, path, false, key, nullptr);
}

int Registry::CreateKey(const RegistryKey& base, std::string_view path, RegistryKey* key,
                        bool* created) {
    return Walk(base, path, true, key, created);
}

// Either form is one change of the hive: the whole tree is committed or rolled back together.
int Registry::Delete(const RegistryKey& base, std::string_view path, bool tree) {
    RegistryKey doomed;
    if (const int result = OpenKey(base, path, &doomed); result != kRegOk) return result;
    Target target;
    // Resolving the opened key again is what fills isRoot, which covers HKEY_USERS and the tops of
    // the hives.
    if (const int result = Resolve(doomed, &target); result != kRegOk) return result;
    // The roots stay, HKEY_CLASSES_ROOT among them although it is a key of
    // HKEY_LOCAL_MACHINE.
    const bool rootItself = base.kind_ != RegistryKey::Kind::Node && path.empty();
    // isRoot alone would miss HKEY_CLASSES_ROOT: Walk has turned it into a plain node, and that
    // node has a parent. The empty path on a root handle catches it.
    if (target.isRoot || rootItself) return kRegAccessDenied;
    Hive& hive = hives_->Model(target.hive);
    const uint64_t now = hives_->now();
    Change change;
    change.kind = ChangeKind::DeleteKey;
    change.path = KeyPath(target.hive, target.node.get());
    // The counts and the description are taken before the first deletion, while the subtree is
    // still complete.
    change.oldState = std::to_string(target.node->values().size()) + " values, " +
                      std::to_string(target.node->children.size()) + " subkeys";
    change.oldValueCount = static_cast<int>(target.node->values().size());
    change.oldSubkeyCount = static_cast<int>(target.node->children.size());
    change.oldData = DescribeTree(*target.node);
    if (tree) {
        // Every key below, the deepest first, without recursing.
        std::vector<std::shared_ptr<Node>> below = target.node->children;
        // The list grows while it is walked, so each key comes after its parent. With subkeys A
        // and C, and B below A, it becomes A, C, B and is deleted as B, C, A.
        for (size_t next = 0; next < below.size(); next++) {
            // A copy and not a reference, because the insert may move the vector's storage.
            const std::shared_ptr<Node> node = below[next];
            below.insert(below.end(), node->children.begin(), node->children.end());
        }
        for (auto key = below.rbegin(); key != below.rend(); ++key) hive.DeleteKey(key->get(), now);
    }
    // Refuses a key that still has subkeys, which is how the form without `tree` fails.
    if (!hive.DeleteKey(target.node.get(), now)) {
        hive.Rollback();
        return FinishChange(change, kRegAccessDenied);
    }
    // The deletion is already made in memory, so a refusal must roll it back, with all the keys
    // below.
    if (!NoteChangeBefore(change)) {
        hive.Rollback();
        return FinishChange(change, kRegAccessDenied);
    }
    return FinishChange(change, Save(target.hive));
}

int Registry::DeleteKey(const RegistryKey& base, std::string_view path) {
    return Delete(base, path, false);
}

int Registry::DeleteTree(const RegistryKey& base, std::string_view path) {
    return Delete(base, path, true);
}

int Registry::EnumKey(const RegistryKey& key, uint32_t index, std::string* name) {
    Target target;
    if (const int result = Resolve(key, &target); result != kRegOk) return result;
    if (target.hive < 0) {
        std::string sid;
        if (const int result = hives_->UserSid(&sid); result != kRegOk) return result;
        // HKEY_USERS has exactly two names, .Default at 0 and the SID at 1. The SID is fetched
        // before this test, so an unreadable user.reg is reported for any index.
        if (index > 1) return kRegNoMoreItems;
        *name = index == 0 ? std::string(kDefaultUserKey) : sid;
        return kRegOk;
    }
    if (index >= target.node->children.size()) return kRegNoMoreItems;
    *name = registry::Utf16ToAnsi(target.node->children[index]->name);
    return kRegOk;
}

int Registry::EnumValue(const RegistryKey& key, uint32_t index, std::string* name, uint32_t* type,
                        std::string* data) {
    Target target;
    if (const int result = Resolve(key, &target); result != kRegOk) return result;
    // HKEY_USERS itself has no values, so even index 0 is past the end.
    if (target.hive < 0 || index >= target.node->values().size()) return kRegNoMoreItems;
    const registry::Value& value = target.node->values()[index];
    if (name != nullptr) *name = registry::Utf16ToAnsi(value.name);
    if (type != nullptr) *type = value.type;
    if (data != nullptr) *data = AnsiData(value);
    return kRegOk;
}

int Registry::QueryValue(const RegistryKey& key, std::string_view name, uint32_t* type,
                         std::string* data) {
    Target target;
    if (const int result = Resolve(key, &target); result != kRegOk) return result;
    if (target.hive < 0) return kRegFileNotFound;
    const registry::Value* value = target.node->FindValue(registry::AnsiToUtf16(name));
    // `type` and `data` are left as they were when the value is missing.
    if (value == nullptr) return kRegFileNotFound;
    if (type != nullptr) *type = value->type;
    if (data != nullptr) *data = AnsiData(*value);
    return kRegOk;
}

int Registry::SetValue(const RegistryKey& key, std::string_view name, uint32_t type,
                       std::string_view data) {
    Target target;
    if (const int result = Resolve(key, &target); result != kRegOk) return result;
    if (target.hive < 0) return kRegAccessDenied;
    registry::Value value;
    value.name = registry::AnsiToUtf16(name);
    value.type = type;
    value.data = IsStringType(type) ? registry::AnsiDataToStored(data) : std::string(data);
    // Built before the tree is changed, or the old value would be lost to the record.
    Change change = ValueChange(ChangeKind::SetValue, target.hive, target.node.get(), name);
    change.newState = ValueText(type, std::string(data));
    change.newType = type;
    change.newData = std::string(data);
    // False means the value already held this type and data: the call succeeds without a record or
    // a write.
    if (!hives_->Model(target.hive).SetValue(target.node.get(), value, hives_->now())) {
        return kRegOk;
    }
    if (!NoteChangeBefore(change)) {
        hives_->Model(target.hive).Rollback();
        return FinishChange(change, kRegAccessDenied);
    }
    return FinishChange(change, Save(target.hive));
}

int Registry::DeleteValue(const RegistryKey& key, std::string_view name) {
    Target target;
    if (const int result = Resolve(key, &target); result != kRegOk) return result;
    if (target.hive < 0) return kRegFileNotFound;
    Change change = ValueChange(ChangeKind::DeleteValue, target.hive, target.node.get(), name);
    if (!hives_->Model(target.hive).DeleteValue(target.node.get(), registry::AnsiToUtf16(name),
                                                hives_->now())) {
        // Unlike setting an equal value, deleting a missing one still goes through FinishChange,
        // with the error. NoteChangeBefore is not asked, as there is nothing to carry out.
        return FinishChange(change, kRegFileNotFound);
    }
    if (!NoteChangeBefore(change)) {
        hives_->Model(target.hive).Rollback();
        return FinishChange(change, kRegAccessDenied);
    }
    return FinishChange(change, Save(target.hive));
}

int Registry::QueryInfo(const RegistryKey& key, RegistryKeyInfo* info) {
    Target target;
    if (const int result = Resolve(key, &target); result != kRegOk) return result;
    *info = RegistryKeyInfo{};
    if (target.hive < 0) {
        std::string sid;
        if (const int result = hives_->UserSid(&sid); result != kRegOk) return result;
        // Matches what EnumKey lists. With the default SID the longest name is 19 characters,
        // against 8 for .Default; values and time stay 0.
        info->subkeys = 2;
        info->longestSubkeyName =
            static_cast<uint32_t>(std::max(sid.size(), kDefaultUserKey.size()));
        return kRegOk;
    }
    const Node& node = *target.node;
    info->subkeys = static_cast<uint32_t>(node.children.size());
    for (const auto& child : node.children) {
        info->longestSubkeyName =
            std::max(info->longestSubkeyName, static_cast<uint32_t>(child->name.size()));
    }
    info->values = static_cast<uint32_t>(node.values().size());
    for (const registry::Value& value : node.values()) {
        info->longestValueName =
            std::max(info->longestValueName, static_cast<uint32_t>(value.name.size()));
        // Measured after conversion, because callers receive ANSI: "abc" with its terminator
        // counts 4 bytes here, though it takes 8 in UTF-16.
        info->longestData =
            std::max(info->longestData, static_cast<uint32_t>(AnsiData(value).size()));
    }
    info->lastWriteTime = node.modified;
    return kRegOk;
}

}  // namespace host
