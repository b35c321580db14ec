// The machine's registry: the hives of the Wine prefix, seen through the four
// root keys the program uses.
//
//   HKEY_LOCAL_MACHINE  system.reg
//   HKEY_CLASSES_ROOT   HKEY_LOCAL_MACHINE\Software\Classes (the same keys)
//   HKEY_CURRENT_USER   user.reg
//   HKEY_USERS          ".Default" (userdef.reg) and the user's SID, taken
//                       from user.reg's header (the same hive as
//                       HKEY_CURRENT_USER)
//
// Names, value names and string data are in the ANSI code page (1252); the
// hives keep them in UTF-16 as Wine does. Names match without regard to case
// and keep the case they were created with. Subkeys and values enumerate in
// the order Wine stores them (by name without regard to case).
//
// A hive is read when it is first used. Every change is in the hive file on
// the disk, replaced atomically, before the call that made it returns (a
// change that cannot be written is then undone and reported), or, while the
// machine writes back later (write_back.h), when WriteBack is called; nothing
// is ever written over a hive that changed on the disk since it was read.
#ifndef QUARN_HOST_MACHINE_REGISTRY_H
#define QUARN_HOST_MACHINE_REGISTRY_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

namespace registry {
struct Node;
}

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

// The Windows error codes the registry answers with.
enum : int {
    kRegOk = 0,
    kRegFileNotFound = 2,  // no such key or value
    kRegAccessDenied = 5,  // deleting a key that has subkeys, or a root;
                           // a change to HKEY_USERS itself
    kRegInvalidHandle = 6, // a key that was never opened
    kRegBadPathname = 161, // a path that starts with a backslash
    kRegNoMoreItems = 259, // an index past the last subkey or value
    kRegCorrupt = 1015,    // the hive file is not in Wine's format
    kRegIoFailed = 1016,   // the hive file could not be read or written, or it
                           // changed on the disk since it was read
    kRegKeyDeleted = 1018, // the key was deleted after it was opened
};

// Value types with a meaning of their own; any other type is kept as bytes.
enum : uint32_t {
    kRegTypeNone = 0,
    kRegTypeSz = 1,
    kRegTypeExpandSz = 2,
    kRegTypeBinary = 3,
    kRegTypeDword = 4,
    kRegTypeMultiSz = 7,
};

// An open key: one of the roots, or a key opened below one. A copy is the
// same key. A key deleted after it was opened answers kRegKeyDeleted.
class RegistryKey {
public:
    RegistryKey() = default;
    bool IsValid() const { return kind_ != Kind::None; }

private:
    friend class Registry;
    enum class Kind { None, Root, Users, Node };
    Kind kind_ = Kind::None;
    RegistryRoot root_ = RegistryRoot::LocalMachine;
    int hive_ = -1;
    std::shared_ptr<registry::Node> node_;
};

struct RegistryKeyInfo {
    uint32_t subkeys = 0;
    uint32_t longestSubkeyName = 0;  // characters, without a terminator
    uint32_t values = 0;
    uint32_t longestValueName = 0;   // characters, without a terminator
    uint32_t longestData = 0;        // bytes, as the ANSI functions return them
    uint64_t lastWriteTime = 0;      // FILETIME
};

class Registry {
public:
    // The registry of the Wine prefix at `prefix`; nothing is read yet.
    explicit Registry(std::string prefix);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    static RegistryKey Root(RegistryRoot root);

    // Paths are below `base`, components separated by backslashes; empty
    // components are skipped, an empty path is `base` itself, a leading
    // backslash is kRegBadPathname.
    int OpenKey(const RegistryKey& base, std::string_view path, RegistryKey* key);
    // Opens the key, creating it and the keys above it when missing (the new
    // keys get the current time).
    int CreateKey(const RegistryKey& base, std::string_view path, RegistryKey* key,
                  bool* created = nullptr);
    // Deletes a key without subkeys, as Wine's RegDeleteKeyA does (a key with
    // subkeys is kRegAccessDenied). An empty path deletes `base` itself;
    // the roots cannot be deleted.
    int DeleteKey(const RegistryKey& base, std::string_view path);
    // Deletes the key with all its subkeys, in one change of the hive.
    int DeleteTree(const RegistryKey& base, std::string_view path);

    // The name of subkey `index`.
    int EnumKey(const RegistryKey& key, uint32_t index, std::string* name);
    // The name, type and data of value `index`; any of them may be null.
    int EnumValue(const RegistryKey& key, uint32_t index, std::string* name, uint32_t* type,
                  std::string* data);
    // An empty name is the key's unnamed value. The data of REG_SZ,
    // REG_EXPAND_SZ and REG_MULTI_SZ are ANSI text with their terminators, as
    // RegQueryValueExA returns them; other types the stored bytes.
    int QueryValue(const RegistryKey& key, std::string_view name, uint32_t* type,
                   std::string* data);
    // Stores the data (ANSI text, terminators included, for the string types)
    // as given: the hive holds exactly these bytes, the text converted to
    // UTF-16. Data equal to what the value holds change nothing.
    int SetValue(const RegistryKey& key, std::string_view name, uint32_t type,
                 std::string_view data);
    int DeleteValue(const RegistryKey& key, std::string_view name);
    int QueryInfo(const RegistryKey& key, RegistryKeyInfo* info);

    // Reads every hive now. False, with what went wrong with the first hive
    // that exists but cannot be read or is not in Wine's format, in `error`.
    bool LoadAll(std::string* error);

    // Writes each hive changed since it was last written. False when one
    // could not be: its changes stay in memory, the refused write is noted in
    // the change record, and `failures` gets what went wrong.
    bool WriteBack(std::vector<std::string>* failures);
    // Whether the hive that holds the key at `path` below `base` (there or
    // not) keeps changes it could not write.
    bool Unwritten(const RegistryKey& base, std::string_view path);

    // What went wrong in the last call that answered kRegCorrupt or
    // kRegIoFailed, for the person running the program.
    const std::string& LastFailure() const;

    // The clock of modification times, as a FILETIME; the real time unless set.
    void SetClock(std::function<uint64_t()> now);

private:
    struct Hives;
    struct Target;
    int Resolve(const RegistryKey& key, Target* target);
    // The hive of the key `first` names below HKEY_USERS.
    int UsersHive(const std::u16string& first, bool create, int* hive);
    int Walk(const RegistryKey& base, std::string_view path, bool create, RegistryKey* key,
             bool* created);
    int Delete(const RegistryKey& base, std::string_view path, bool tree);
    int Save(int hive);
    int WriteHive(int hive);

    std::unique_ptr<Hives> hives_;
};

}  // namespace host

#endif
