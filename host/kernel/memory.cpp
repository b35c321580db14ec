// KERNEL global memory: handles to blocks that are locked to be used.
#include <cstring>
#include <new>

#include "host/kernel/global_heap.h"
#include "host/kernel/memory_control.h"
#include "win16.h"

namespace {

// The largest block the host hands out in one piece.
constexpr DWORD kLargestBlock = 16UL * 1024 * 1024;

int plannedFailures = 0;

}  // namespace

namespace host {

void FailNextAllocations(int count) { plannedFailures = count > 0 ? count : 0; }

size_t GlobalBlocksInUse() { return CountAllocatedBlocks(); }

void ResetGlobalMemory() {
    plannedFailures = 0;
    ClearAllocatedBlocks();
}

}  // namespace host

extern "C" {

// Every block is moveable in the host's sense: it is reached through its
// handle and GlobalLock; GMEM_FIXED changes nothing here.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (plannedFailures > 0) {
        --plannedFailures;
        return 0;
    }
    if (bytes > kLargestBlock) return 0;
    host::GlobalBlock block;
    // One byte more than asked, so that an empty block still has an address.
    block.memory.reset(new (std::nothrow) unsigned char[bytes + 1]);
    if (!block.memory) return 0;
    if (flags & GMEM_ZEROINIT) std::memset(block.memory.get(), 0, bytes + 1);
    block.size = bytes;
    return host::AddGlobalBlock(std::move(block));
}

LPVOID GlobalLock(HGLOBAL memory) {
    host::GlobalBlock* block = host::FindGlobalBlock(memory);
    if (block == nullptr) return nullptr;
    ++block->locks;
    return block->Data();
}

// TRUE while the block stays locked, FALSE once its last lock is gone (or it
// was not locked at all).
BOOL GlobalUnlock(HGLOBAL memory) {
    host::GlobalBlock* block = host::FindGlobalBlock(memory);
    if (block == nullptr || block->locks == 0) return FALSE;
    --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

// NULL on success, the handle itself when it names no allocated block
// (loaded resources go with FreeResource).
HGLOBAL GlobalFree(HGLOBAL memory) {
    host::GlobalBlock* block = host::FindGlobalBlock(memory);
    if (block == nullptr || block->isResource) return memory;
    host::RemoveGlobalBlock(memory);
    return 0;
}

DWORD GlobalSize(HGLOBAL memory) {
    host::GlobalBlock* block = host::FindGlobalBlock(memory);
    return block == nullptr ? 0 : block->size;
}

}  // extern "C"
