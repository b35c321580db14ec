// The texts of a run's record (items' names, paths, reasons, each change as
// the report gives it) kept end to end in large blocks that never move, so
// that a record of 100,000 items costs its bytes and a few words an item,
// not a string object, a heap block and a growing vector's spare room each.
#ifndef QUARN_CLI_RECORD_TEXTS_H
#define QUARN_CLI_RECORD_TEXTS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cli {

// Where a text of the store is.
struct StoredText {
    uint32_t block = 0;
    uint32_t at = 0;
    uint32_t size = 0;
};

class RecordTexts {
public:
    StoredText Add(std::string_view text) {
        if (text.empty()) return StoredText();
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
            blocks_.emplace_back();
            blocks_.back().reserve(text.size() > kBlock ? text.size() : kBlock);
        }
        std::string& block = blocks_.back();
        StoredText stored{static_cast<uint32_t>(blocks_.size() - 1), static_cast<uint32_t>(block.size()),
                          static_cast<uint32_t>(text.size())};
        block.append(text);
        return stored;
    }

    // One copy of each distinct text: for the few texts many items share.
    StoredText Shared(const std::string& text) {
        auto found = shared_.find(text);
        if (found != shared_.end()) return found->second;
        const StoredText stored = Add(text);
        shared_.emplace(text, stored);
        return stored;
    }

    std::string_view View(StoredText text) const {
        if (text.size == 0) return std::string_view();
        return std::string_view(blocks_[text.block].data() + text.at, text.size);
    }

    void Clear() {
        blocks_.clear();
        shared_.clear();
    }

private:
    static constexpr size_t kBlock = 256 * 1024;
    std::vector<std::string> blocks_;  // each filled up to the room it was given
    std::unordered_map<std::string, StoredText> shared_;
};

}  // namespace cli

#endif
