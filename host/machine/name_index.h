// Hashes of names to the entries that have them (a directory's listing, the
// items of a run's record): open addressing over a table of (hash, entry)
// cells kept at most half full, probed in a line and closed up on removal,
// so that 100,000 entries are searched with one or two cells looked at and
// no node of its own for each. Several entries may share a hash; a caller
// checks each one it is handed against the name itself.
#ifndef QUARN_HOST_MACHINE_NAME_INDEX_H
#define QUARN_HOST_MACHINE_NAME_INDEX_H

#include <cstddef>
#include <vector>

namespace host {

template <typename Entry>
class NameIndex {
public:
    void Add(size_t hash, Entry* entry) {
        if ((live_ + 1) * 2 > cells_.size()) Grow();
        Place(hash, entry);
        ++live_;
    }

    // Takes this entry out from under its hash; nothing when it is not there.
    void Remove(size_t hash, const Entry* entry) {
        if (cells_.empty()) return;
        const size_t mask = cells_.size() - 1;
        size_t gap = hash & mask;
        while (cells_[gap].entry != nullptr && cells_[gap].entry != entry) gap = (gap + 1) & mask;
        if (cells_[gap].entry == nullptr) return;
        // The cells after the gap that could not take their own place move
        // back into it, so that no probe stops short of them.
        for (size_t next = (gap + 1) & mask; cells_[next].entry != nullptr; next = (next + 1) & mask) {
            const size_t home = cells_[next].hash & mask;
            const bool between = gap < next ? (home > gap && home <= next) : (home > gap || home <= next);
            if (between) continue;
            cells_[gap] = cells_[next];
            gap = next;
        }
        cells_[gap] = Cell();
        --live_;
    }

    // Calls `each` with every entry added under `hash`.
    template <typename Each>
    void ForEach(size_t hash, const Each& each) const {
        if (cells_.empty()) return;
        const size_t mask = cells_.size() - 1;
        for (size_t at = hash & mask; cells_[at].entry != nullptr; at = (at + 1) & mask)
            if (cells_[at].hash == hash) each(cells_[at].entry);
    }

    size_t size() const { return live_; }

    // Empty, its table let go.
    void Clear() {
        std::vector<Cell>().swap(cells_);
        live_ = 0;
    }

private:
    struct Cell {
        size_t hash = 0;
        Entry* entry = nullptr;  // null: empty
    };

    void Place(size_t hash, Entry* entry) {
        const size_t mask = cells_.size() - 1;
        size_t at = hash & mask;
        while (cells_[at].entry != nullptr) at = (at + 1) & mask;
        cells_[at] = Cell{hash, entry};
    }

    void Grow() {
        std::vector<Cell> old(cells_.empty() ? 16 : cells_.size() * 2);
        old.swap(cells_);
        for (const Cell& cell : old)
            if (cell.entry != nullptr) Place(cell.hash, cell.entry);
    }

    std::vector<Cell> cells_;  // a power of two of them
    size_t live_ = 0;
};

}  // namespace host

#endif
