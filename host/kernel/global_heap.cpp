#include "host/kernel/global_heap.h"

#include <map>

namespace host {
namespace {

// Handles start above the small numbers that read like counts or ids and
// are not reused at once, so that a stale handle rarely names a new block.
constexpr HGLOBAL kFirstHandle = 0x1000;
constexpr HGLOBAL kLastHandle = 0xFFFE;

struct Heap {
    std::map<HGLOBAL, GlobalBlock> blocks;
    HGLOBAL next = kFirstHandle;
};

Heap& TheHeap() {
    static Heap heap;
    return heap;
}

}  // namespace

void* GlobalBlock::Data() const {
    return isResource ? const_cast<void*>(resource) : static_cast<void*>(memory.get());
}

HGLOBAL AddGlobalBlock(GlobalBlock block) {
    Heap& heap = TheHeap();
    constexpr int kHandleCount = kLastHandle - kFirstHandle + 1;
    for (int tries = 0; tries < kHandleCount; ++tries) {
        HGLOBAL handle = heap.next;
        heap.next = handle == kLastHandle ? kFirstHandle : static_cast<HGLOBAL>(handle + 1);
        if (heap.blocks.find(handle) == heap.blocks.end()) {
            heap.blocks.emplace(handle, std::move(block));
            return handle;
        }
    }
    return 0;
}

GlobalBlock* FindGlobalBlock(HGLOBAL handle) {
    auto& blocks = TheHeap().blocks;
    auto it = blocks.find(handle);
    return it == blocks.end() ? nullptr : &it->second;
}

void RemoveGlobalBlock(HGLOBAL handle) { TheHeap().blocks.erase(handle); }

size_t CountAllocatedBlocks() {
    size_t count = 0;
    for (const auto& [handle, block] : TheHeap().blocks) {
        if (!block.isResource) ++count;
    }
    return count;
}

void ClearAllocatedBlocks() {
    auto& blocks = TheHeap().blocks;
    std::erase_if(blocks, [](const auto& item) { return !item.second.isResource; });
}

}  // namespace host
