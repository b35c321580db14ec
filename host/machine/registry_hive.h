// One registry hive (system.reg, user.reg or userdef.reg) in memory: its
// tree of keys and values, and the text of the file it came from.
//
// The file's text is kept once, as it was read, and split into blocks, one
// per key as it stood in the file: a block is a range of that text until
// its key changes. A key that has not changed keeps its block byte for
// byte; a key that changes has its block written afresh, as Wine writes it,
// and a key that appears gets a new block where Wine would put it. So an
// unchanged hive is written back exactly, and a change rewrites only the
// lines of the keys it changed. A changed key's block is rendered when the
// text is asked for, so that many changes of one key render it once.
//
// The file is read in one pass, which checks every line, makes the keys and
// reads their options; a key's values are decoded from its lines in the
// kept text when they are first used, so a loaded hive takes little more
// memory than its file.
//
// Every change is held in an undo log until Commit or Rollback, so that a
// change whose file cannot be written leaves the hive as the disk has it.
#ifndef QUARN_HOST_MACHINE_REGISTRY_HIVE_H
#define QUARN_HOST_MACHINE_REGISTRY_HIVE_H

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/machine/registry_text.h"

namespace host::registry {

struct Node;

struct Block {
    // From the blank line before the key line to the next block: the bytes
    // [begin, begin + length) of the text read, or, once its key changed,
    // the key as it stands when the hive is written (null: the bytes).
    uint32_t begin = 0;
    uint32_t length = 0;
    const Node* render = nullptr;
};
using BlockList = std::list<Block>;

// The blocks of a key: one but for a key the file names twice, so the
// first is kept without an allocation of its own.
class BlockRefs {
public:
    BlockRefs() = default;
    BlockRefs(const BlockRefs& other) { *this = other; }
    BlockRefs& operator=(const BlockRefs& other);

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    BlockList::iterator operator[](size_t index) const {
        return index == 0 ? first_ : (*more_)[index - 1];
    }
    BlockList::iterator front() const { return first_; }
    void push_back(BlockList::iterator block);
    void pop_back();
    void clear();

private:
    BlockList::iterator first_{};
    std::unique_ptr<std::vector<BlockList::iterator>> more_;
    size_t count_ = 0;
};

struct Node {
    std::u16string_view name;  // as written, kept by its hive; empty for the root
    Node* parent = nullptr;
    std::vector<std::shared_ptr<Node>> children;  // in name order (CompareNames)
    uint64_t modified = 0;                         // FILETIME
    std::unique_ptr<std::u16string> className;     // null: none
    // "#..." lines this store does not know; null: none.
    std::unique_ptr<std::vector<std::string>> otherOptions;
    BlockRefs blocks;  // its text
    bool isLink = false;
    bool deleted = false;

    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Takes the keys below apart one at a time, without recursing: a hive
    // may nest keys hundreds of thousands deep.
    ~Node();

    std::shared_ptr<Node> FindChild(std::u16string_view childName) const;
    const Value* FindValue(std::u16string_view valueName) const;
    // Its values in stored order, decoded from its blocks on first use.
    const std::vector<Value>& values() const;
    std::vector<Value>& mutableValues();
    bool hasValues() const { return source_ != nullptr ? hasValueLines_ : !values_.empty(); }

private:
    friend class Hive;
    void Decode() const;

    bool hasValueLines_ = false;
    mutable std::vector<Value> values_;
    // The text read, while the values are still to be decoded from it.
    mutable const std::string* source_ = nullptr;
};

class Hive {
public:
    // The hive of a file's text; null with a message in `error` when the text
    // is not a registry in Wine's format. `loadTime` is the modification time
    // of keys the file names only as parents of others.
    // The hive keeps `text`.
    static std::unique_ptr<Hive> Parse(std::string text, uint64_t loadTime,
                                       std::string* error);
    // A hive without keys, its file consisting of `header`.
    static std::unique_ptr<Hive> Empty(std::string header, uint64_t loadTime);

    Hive(const Hive&) = delete;
    Hive& operator=(const Hive&) = delete;
    ~Hive();

    const std::shared_ptr<Node>& root() const { return root_; }
    // The header lines before the first key, as in the file.
    const std::string& header() const { return header_; }

    // The file as it now stands.
    std::string Text() const;
    // The file as Wine would write this hive: every key rendered from the
    // tree, none of the kept blocks used.
    std::string RenderedText() const;

    // The key at `path` below `base`; null when a component is missing.
    static std::shared_ptr<Node> Find(const std::shared_ptr<Node>& base,
                                      const std::vector<std::u16string>& path);
    // The key at `path` below the root, made in memory (not a change, never
    // written) when it is missing: for keys the platform always has.
    std::shared_ptr<Node> Ensure(const std::vector<std::u16string>& path);

    // Changes; `now` is the FILETIME they happen at. A key's modification
    // time moves to `now` when its values change or a subkey is created in
    // it or deleted from it.
    //
    // Opens or creates the key at `path` below `base`, with the keys above it.
    std::shared_ptr<Node> CreateKey(const std::shared_ptr<Node>& base,
                                    const std::vector<std::u16string>& path, uint64_t now,
                                    bool* created);
    // Stores the value (a name matching an existing one without regard to
    // case replaces its data and keeps its name). False when the key already
    // holds exactly these data: then nothing changes, not even the time.
    bool SetValue(Node* key, const Value& value, uint64_t now);
    // False when there is no such value.
    bool DeleteValue(Node* key, std::u16string_view name, uint64_t now);
    // Deletes a key that has no subkeys; false for a key with subkeys and for
    // the root.
    bool DeleteKey(Node* key, uint64_t now);

    // True when changes are waiting for Commit or Rollback.
    bool HasPendingChanges() const { return !undo_.empty(); }
    void Commit();
    void Rollback();

private:
    Hive();
    std::shared_ptr<Node> EnsureChild(Node* parent, std::u16string_view name, uint64_t time,
                                      bool logged);
    // The key of a key line, made with the keys above it; null when the line
    // is malformed.
    Node* ParseKey(std::string_view line, BlockList::iterator block, std::string* error);
    std::string Render(const Node& node) const;
    bool IsWritten(const Node& node) const;
    void Touch(Node* node, uint64_t now);
    void Refresh(Node* node);
    BlockList::iterator BlockAfter(const Node* node);

    // Names of keys, each kept once for the hive's life in chunks of
    // their own (a string per key would double what a name takes).
    std::u16string_view KeepName(std::u16string_view name);

    std::string text_;  // the file as read
    std::string header_;
    std::shared_ptr<Node> root_;
    std::vector<std::unique_ptr<char16_t[]>> nameChunks_;
    char16_t* nameNext_ = nullptr;  // the room left in the last chunk
    size_t nameRoom_ = 0;
    BlockList blocks_;
    BlockList removed_;  // blocks of deleted keys, until Commit
    uint64_t loadTime_ = 0;
    std::vector<std::function<void()>> undo_;
    std::vector<std::u16string> scratchPath_;  // a key line's names while parsing
    std::vector<Node*> scratchNodes_;          // the keys of the key line before it
};

// The path of `node` below its hive's root.
std::vector<std::u16string> PathOf(const Node& node);

}  // namespace host::registry

#endif
