#include "host/machine/registry_hive.h"

#include <algorithm>
#include <optional>

#include "host/machine/registry_codepage.h"

namespace host::registry {

namespace {

constexpr std::string_view kFirstLine = "WINE REGISTRY Version 2";

// One line of the text, without its line end ("\n" or "\r\n").
struct Line {
    size_t begin = 0;  // offset of its first character
    size_t next = 0;   // offset of the line after it
    std::string_view content;
};

// The line that begins at `begin` (< text.size()).
Line LineAt(std::string_view text, size_t begin) {
    size_t end = text.find('\n', begin);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(begin, end - begin);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    return {begin, next, content};
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string Quote(std::string_view line) {
    constexpr size_t kShown = 60;
    return std::string("\"").append(line.substr(0, kShown)).append(line.size() > kShown ? "...\"" : "\"");
}

bool ParseFileTime(std::string_view digits, uint64_t* fileTime) {
    if (digits.empty() || digits.size() > 16) return false;
    uint64_t value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    *fileTime = value;
    return true;
}

// Where a child of this name is, or belongs, among the children.
size_t ChildIndex(const Node& parent, std::u16string_view name) {
    // A file in Wine's order adds each key after its siblings.
    if (parent.children.empty() || CompareNames(parent.children.back()->name, name) < 0)
        return parent.children.size();
    auto before = [](const std::shared_ptr<Node>& child, std::u16string_view wanted) {
        return CompareNames(child->name, wanted) < 0;
    };
    auto slot = std::lower_bound(parent.children.begin(), parent.children.end(), name, before);
    return static_cast<size_t>(slot - parent.children.begin());
}

// The first block of a key at or below `node`, in the order of the file.
// The keys are visited in that order with a stack of their own, so that no
// depth of keys runs out of the thread's stack.
std::optional<BlockList::iterator> FirstBlockIn(const Node& node) {
    std::vector<const Node*> pending{&node};
    while (!pending.empty()) {
        const Node* next = pending.back();
        pending.pop_back();
        if (!next->blocks.empty()) return next->blocks.front();
        for (auto child = next->children.rbegin(); child != next->children.rend(); ++child)
            pending.push_back(child->get());
    }
    return std::nullopt;
}

// A "#..." line of a key: its time, its class, the link mark, or an option
// this store keeps as it stands.
bool ParseKeyOption(std::string_view line, Node* node, std::string* error) {
    if (StartsWith(line, "#time=")) {
        if (!ParseFileTime(line.substr(6), &node->modified)) {
            *error = "malformed time " + Quote(line);
            return false;
        }
    } else if (StartsWith(line, "#class=")) {
        size_t pos = 8;
        std::u16string className;
        if (line.size() < pos || line[7] != '"' || !ReadEscaped(line, &pos, '"', &className)) {
            *error = "malformed class " + Quote(line);
            return false;
        }
        node->className = std::make_unique<std::u16string>(std::move(className));
    } else if (line == "#link") {
        node->isLink = true;
    } else {
        if (!node->otherOptions) node->otherOptions = std::make_unique<std::vector<std::string>>();
        node->otherOptions->emplace_back(line);
    }
    return true;
}

// Adds a value line's value to a key's values; a later value of the same
// name replaces the earlier one's data.
bool AddValue(std::string_view line, std::vector<Value>* values) {
    Value value;
    if (!ParseValue(line, &value)) return false;
    auto same = std::find_if(values->begin(), values->end(),
                             [&](const Value& v) { return SameName(v.name, value.name); });
    if (same != values->end()) {
        same->type = value.type;
        same->data = std::move(value.data);
    } else {
        values->push_back(std::move(value));
    }
    return true;
}

// Reads the lines after a key line, from *at up to the next key line or the
// end of the text, and leaves *at there and *blockEnd where the blank lines
// before it start (the end of the text for the last key). Comments and
// blank lines are passed over; the rest is read as one of three:
//   - the header (`options` and `values` both null): passed over too;
//   - a key's first reading (`options`): its "#..." lines are taken into the
//     key and every value line is checked, *sawValue set when there is one;
//   - a key's values decoded (`values`): its value lines are added to them.
bool ReadKeyLines(std::string_view text, size_t* at, Node* options, std::vector<Value>* values,
                  bool* sawValue, size_t* blockEnd, std::string* error) {
    const bool header = options == nullptr && values == nullptr;
    size_t blankRun = std::string_view::npos;  // where the blank lines before this one start
    // True when the line at `from` belongs to the key: it is no key line and
    // no blank line of a run that ends at one.
    auto inBlock = [&](size_t from) {
        while (from < text.size()) {
            const Line line = LineAt(text, from);
            if (StartsWith(line.content, "[")) return false;
            if (!IsBlank(line.content)) return true;
            from = line.next;
        }
        return true;
    };
    // A value with continuation lines, and the value a line is checked into:
    // kept for every line, so that their room is reused.
    static thread_local std::string joined;
    static thread_local Value checked;
    while (*at < text.size()) {
        const Line line = LineAt(text, *at);
        const std::string_view content = line.content;
        if (IsBlank(content)) {
            if (blankRun == std::string_view::npos) blankRun = line.begin;
            *at = line.next;
            continue;
        }
        if (StartsWith(content, "[")) {
            *blockEnd = blankRun == std::string_view::npos ? line.begin : blankRun;
            return true;
        }
        blankRun = std::string_view::npos;
        *at = line.next;
        if (header || StartsWith(content, ";")) continue;
        if (content[0] == '#') {
            if (options != nullptr && !ParseKeyOption(content, options, error)) return false;
            continue;
        }
        std::string_view valueLine = content;
        if (content.back() == '\\' && *at < text.size() && inBlock(*at)) {
            joined.assign(content);
            while (!joined.empty() && joined.back() == '\\' && *at < text.size() && inBlock(*at)) {
                joined.pop_back();
                const Line more = LineAt(text, *at);
                *at = more.next;
                joined.append(more.content.substr(
                    std::min(more.content.find_first_not_of(" \t"), more.content.size())));
            }
            valueLine = joined;
        }
        if (values != nullptr) {
            AddValue(valueLine, values);
        } else if (!ParseValue(valueLine, &checked)) {
            *error = "malformed value " + Quote(valueLine);
            return false;
        } else {
            *sawValue = true;
        }
    }
    *blockEnd = text.size();
    return true;
}

}  // namespace

BlockRefs& BlockRefs::operator=(const BlockRefs& other) {
    if (this == &other) return *this;
    first_ = other.first_;
    more_ = other.more_ ? std::make_unique<std::vector<BlockList::iterator>>(*other.more_) : nullptr;
    count_ = other.count_;
    return *this;
}

void BlockRefs::push_back(BlockList::iterator block) {
    if (count_ == 0) {
        first_ = block;
    } else {
        if (!more_) more_ = std::make_unique<std::vector<BlockList::iterator>>();
        more_->push_back(block);
    }
    ++count_;
}

void BlockRefs::pop_back() {
    if (count_ > 1) more_->pop_back();
    --count_;
}

void BlockRefs::clear() {
    more_.reset();
    count_ = 0;
}

Node::~Node() {
    std::vector<std::shared_ptr<Node>> doomed = std::move(children);
    while (!doomed.empty()) {
        std::shared_ptr<Node> node = std::move(doomed.back());
        doomed.pop_back();
        // Its last owner here: its keys go on the list before it goes.
        if (node.use_count() == 1) {
            for (auto& child : node->children) doomed.push_back(std::move(child));
            node->children.clear();
        }
    }
}

std::shared_ptr<Node> Node::FindChild(std::u16string_view childName) const {
    const size_t index = ChildIndex(*this, childName);
    if (index < children.size() && SameName(children[index]->name, childName)) {
        return children[index];
    }
    return nullptr;
}

const Value* Node::FindValue(std::u16string_view valueName) const {
    for (const Value& value : values()) {
        if (SameName(value.name, valueName)) return &value;
    }
    return nullptr;
}

const std::vector<Value>& Node::values() const {
    if (source_ != nullptr) Decode();
    return values_;
}

std::vector<Value>& Node::mutableValues() {
    if (source_ != nullptr) Decode();
    return values_;
}

// The values of each of its blocks as the file holds them, in the file's
// order: the blocks have not changed, since a change decodes them first.
void Node::Decode() const {
    const std::string_view text = *source_;
    source_ = nullptr;
    for (size_t i = 0; i < blocks.size(); ++i) {
        size_t at = blocks[i]->begin;
        while (at < text.size()) {  // past the blank lines and the key line
            const Line line = LineAt(text, at);
            at = line.next;
            if (!IsBlank(line.content)) break;
        }
        size_t end = 0;
        ReadKeyLines(text, &at, nullptr, &values_, nullptr, &end, nullptr);
    }
}

std::vector<std::u16string> PathOf(const Node& node) {
    std::vector<std::u16string> path;
    for (const Node* n = &node; n->parent != nullptr; n = n->parent) path.emplace_back(n->name);
    std::reverse(path.begin(), path.end());
    return path;
}

Hive::Hive() : root_(std::make_shared<Node>()) {}

Hive::~Hive() = default;

std::unique_ptr<Hive> Hive::Empty(std::string header, uint64_t loadTime) {
    std::unique_ptr<Hive> hive(new Hive());
    hive->header_ = std::move(header);
    hive->loadTime_ = loadTime;
    hive->root_->modified = loadTime;
    return hive;
}

std::unique_ptr<Hive> Hive::Parse(std::string text, uint64_t loadTime, std::string* error) {
    if (text.empty() || LineAt(text, 0).content != kFirstLine) {
        *error = "not a registry file (the first line is not \"WINE REGISTRY Version 2\")";
        return nullptr;
    }
    if (text.size() > UINT32_MAX) {
        *error = "too large for a registry file";
        return nullptr;
    }
    std::unique_ptr<Hive> hive = Empty(std::string(), loadTime);
    hive->text_ = std::move(text);
    const std::string_view all = hive->text_;
    // One pass over the lines. A key's block starts at the blank lines
    // before its key line and runs to the next block.
    size_t at = LineAt(all, 0).next;
    size_t blockEnd = 0;
    ReadKeyLines(all, &at, nullptr, nullptr, nullptr, &blockEnd, error);
    hive->header_.assign(all.substr(0, blockEnd));
    while (at < all.size()) {
        const Line line = LineAt(all, at);
        const auto block = hive->blocks_.insert(hive->blocks_.end(), Block{});
        block->begin = static_cast<uint32_t>(blockEnd);
        Node* node = hive->ParseKey(line.content, block, error);
        if (node == nullptr) return nullptr;
        node->source_ = &hive->text_;
        at = line.next;
        bool sawValue = false;
        if (!ReadKeyLines(all, &at, node, nullptr, &sawValue, &blockEnd, error)) return nullptr;
        node->hasValueLines_ = node->hasValueLines_ || sawValue;
        block->length = static_cast<uint32_t>(blockEnd - block->begin);
    }
    return hive;
}

Node* Hive::ParseKey(std::string_view line, BlockList::iterator block, std::string* error) {
    std::vector<std::u16string>& path = scratchPath_;
    std::optional<int64_t> seconds;
    if (!ParseKeyLine(line, &path, &seconds)) {
        *error = "malformed key line " + Quote(line);
        return nullptr;
    }
    // Wine writes the keys in order, so a key's parents are mostly those of
    // the key before it: they are taken from there without a search.
    std::vector<Node*>& previous = scratchNodes_;
    Node* node = root_.get();
    for (size_t depth = 0; depth < path.size(); ++depth) {
        if (depth < previous.size() && previous[depth]->parent == node &&
            SameName(previous[depth]->name, path[depth])) {
            node = previous[depth];
            continue;
        }
        node = EnsureChild(node, path[depth], loadTime_, false).get();
        previous.resize(depth);
        previous.push_back(node);
    }
    previous.resize(path.size());
    node->blocks.push_back(block);
    node->modified = seconds ? UnixSecondsToFileTime(*seconds) : loadTime_;
    return node;
}

std::u16string_view Hive::KeepName(std::u16string_view name) {
    constexpr size_t kChunk = 16384;
    if (name.size() > nameRoom_) {
        nameRoom_ = std::max(kChunk, name.size());
        nameChunks_.emplace_back(new char16_t[nameRoom_]);
        nameNext_ = nameChunks_.back().get();
    }
    char16_t* kept = nameNext_;
    std::copy(name.begin(), name.end(), kept);
    nameNext_ += name.size();
    nameRoom_ -= name.size();
    return {kept, name.size()};
}

std::shared_ptr<Node> Hive::EnsureChild(Node* parent, std::u16string_view name, uint64_t time,
                                        bool logged) {
    const size_t index = ChildIndex(*parent, name);
    if (index < parent->children.size() && SameName(parent->children[index]->name, name)) {
        return parent->children[index];
    }
    auto child = std::make_shared<Node>();
    child->name = KeepName(name);
    child->parent = parent;
    child->modified = time;
    parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(index), child);
    if (logged) {
        undo_.push_back([parent, child] {
            auto& siblings = parent->children;
            siblings.erase(std::find(siblings.begin(), siblings.end(), child));
            child->parent = nullptr;
            child->deleted = true;
        });
    }
    return child;
}

std::string Hive::Text() const {
    size_t size = header_.size();
    for (const Block& block : blocks_) size += block.length;
    std::string text;
    text.reserve(size);
    text += header_;
    const std::string_view read = text_;
    for (const Block& block : blocks_) {
        if (block.render == nullptr) text += read.substr(block.begin, block.length);
        else if (IsWritten(*block.render)) text += Render(*block.render);
    }
    return text;
}

std::string Hive::RenderedText() const {
    std::string text = header_;
    std::vector<const Node*> pending{root_.get()};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        if (IsWritten(*node)) text += Render(*node);
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.push_back(child->get());
    }
    return text;
}

std::string Hive::Render(const Node& node) const {
    std::string text = "\n" + RenderKeyLine(PathOf(node), FileTimeToUnixSeconds(node.modified)) +
                       "\n" + RenderTimeLine(node.modified) + "\n";
    if (node.className) text += "#class=\"" + EscapeText(*node.className, Quoting::String) + "\"\n";
    if (node.isLink) text += "#link\n";
    if (node.otherOptions)
        for (const std::string& option : *node.otherOptions) text += option + "\n";
    for (const Value& value : node.values()) text += RenderValue(value);
    return text;
}

// Wine leaves out a key that is only the parent of others: its existence
// follows from theirs. The root is written only for values of its own.
bool Hive::IsWritten(const Node& node) const {
    if (&node == root_.get()) return node.hasValues();
    return node.hasValues() || node.children.empty() || node.className || node.isLink;
}

std::shared_ptr<Node> Hive::Find(const std::shared_ptr<Node>& base,
                                 const std::vector<std::u16string>& path) {
    std::shared_ptr<Node> node = base;
    for (const std::u16string& name : path) {
        node = node->FindChild(name);
        if (!node) return nullptr;
    }
    return node;
}

std::shared_ptr<Node> Hive::Ensure(const std::vector<std::u16string>& path) {
    std::shared_ptr<Node> node = root_;
    for (const std::u16string& name : path) node = EnsureChild(node.get(), name, loadTime_, false);
    return node;
}

void Hive::Touch(Node* node, uint64_t now) {
    undo_.push_back([node, old = node->modified] { node->modified = old; });
    node->modified = now;
}

BlockList::iterator Hive::BlockAfter(const Node* node) {
    for (const auto& child : node->children) {
        if (auto block = FirstBlockIn(*child)) return *block;
    }
    for (const Node* n = node; n->parent != nullptr; n = n->parent) {
        const auto& siblings = n->parent->children;
        for (size_t i = ChildIndex(*n->parent, n->name) + 1; i < siblings.size(); ++i) {
            if (auto block = FirstBlockIn(*siblings[i])) return *block;
        }
    }
    return blocks_.end();
}

// Has a changed key's block written afresh (when the text is asked for: as
// the key then stands, or nothing when it is no longer written), or gives it
// one where Wine would write it; the key's later blocks are emptied.
void Hive::Refresh(Node* node) {
    node->values();  // decoded while its blocks are still the file's
    if (node->blocks.empty()) {
        if (!IsWritten(*node)) return;
        Block fresh;
        fresh.render = node;
        auto block = blocks_.insert(BlockAfter(node), fresh);
        node->blocks.push_back(block);
        undo_.push_back([this, node, block] {
            node->blocks.pop_back();
            blocks_.erase(block);
        });
        return;
    }
    for (size_t i = 0; i < node->blocks.size(); ++i) {
        Block& block = *node->blocks[i];
        Block now;
        if (i == 0) now.render = node;
        if (block.begin == now.begin && block.length == now.length && block.render == now.render) continue;
        undo_.push_back([&block, old = block] { block = old; });
        block = now;
    }
}

std::shared_ptr<Node> Hive::CreateKey(const std::shared_ptr<Node>& base,
                                      const std::vector<std::u16string>& path, uint64_t now,
                                      bool* created) {
    std::shared_ptr<Node> node = base;
    std::vector<Node*> changed;
    for (const std::u16string& name : path) {
        std::shared_ptr<Node> child = node->FindChild(name);
        if (!child) {
            Touch(node.get(), now);
            changed.push_back(node.get());
            child = EnsureChild(node.get(), name, now, true);
        }
        node = child;
    }
    if (created != nullptr) *created = !changed.empty();
    if (!changed.empty()) {
        changed.push_back(node.get());
        for (Node* n : changed) Refresh(n);
    }
    return node;
}

bool Hive::SetValue(Node* key, const Value& value, uint64_t now) {
    std::vector<Value>& values = key->mutableValues();
    auto same = std::find_if(values.begin(), values.end(),
                             [&](const Value& v) { return SameName(v.name, value.name); });
    if (same != values.end() && same->type == value.type && same->data == value.data) {
        return false;
    }
    undo_.push_back([key, old = values] { key->mutableValues() = old; });
    if (same != values.end()) {
        same->type = value.type;
        same->data = value.data;
    } else {
        auto slot = std::find_if(values.begin(), values.end(), [&](const Value& v) {
            return CompareNames(v.name, value.name) > 0;
        });
        values.insert(slot, value);
    }
    Touch(key, now);
    Refresh(key);
    return true;
}

bool Hive::DeleteValue(Node* key, std::u16string_view name, uint64_t now) {
    std::vector<Value>& values = key->mutableValues();
    auto same = std::find_if(values.begin(), values.end(),
                             [&](const Value& v) { return SameName(v.name, name); });
    if (same == values.end()) return false;
    undo_.push_back([key, old = values] { key->mutableValues() = old; });
    values.erase(same);
    Touch(key, now);
    Refresh(key);
    return true;
}

bool Hive::DeleteKey(Node* key, uint64_t now) {
    if (key == root_.get() || !key->children.empty()) return false;
    key->values();  // decoded while it still has its blocks
    Node* parent = key->parent;
    auto& siblings = parent->children;
    auto self = std::find_if(siblings.begin(), siblings.end(),
                             [key](const std::shared_ptr<Node>& child) {
                                 return child.get() == key;
                             });
    const auto index = self - siblings.begin();
    std::shared_ptr<Node> kept = *self;
    siblings.erase(self);
    for (size_t i = 0; i < key->blocks.size(); ++i) {
        const BlockList::iterator block = key->blocks[i];
        const BlockList::iterator next = std::next(block);
        removed_.splice(removed_.end(), blocks_, block);
        undo_.push_back([this, block, next] { blocks_.splice(next, removed_, block); });
    }
    undo_.push_back([parent, kept, index, blocks = key->blocks] {
        parent->children.insert(parent->children.begin() + index, kept);
        kept->parent = parent;
        kept->deleted = false;
        kept->blocks = blocks;
    });
    key->blocks.clear();
    key->parent = nullptr;
    key->deleted = true;
    Touch(parent, now);
    Refresh(parent);
    return true;
}

void Hive::Commit() {
    undo_.clear();
    removed_.clear();
}

void Hive::Rollback() {
    while (!undo_.empty()) {
        auto step = std::move(undo_.back());
        undo_.pop_back();
        step();
    }
    removed_.clear();
}

}  // namespace host::registry
