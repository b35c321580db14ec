// The table behind global memory handles. A handle names either a block of
// memory that GlobalAlloc made, or a loaded resource whose data stays where
// the program's resource table has it; both can be locked and unlocked.
#ifndef QUARN_HOST_KERNEL_GLOBAL_HEAP_H
#define QUARN_HOST_KERNEL_GLOBAL_HEAP_H

#include <cstddef>
#include <memory>

#include "win16.h"

namespace host {

struct GlobalBlock {
    std::unique_ptr<unsigned char[]> memory;  // an allocated block
    const void* resource = nullptr;           // or a loaded resource's data
    bool isResource = false;
    DWORD size = 0;
    int locks = 0;

    void* Data() const;
};

// Adds a block and returns its handle, or 0 when every handle is taken.
HGLOBAL AddGlobalBlock(GlobalBlock block);
// The block of a handle, or null for a handle that names none.
GlobalBlock* FindGlobalBlock(HGLOBAL handle);
void RemoveGlobalBlock(HGLOBAL handle);
// Allocated blocks not yet freed (loaded resources not counted).
size_t CountAllocatedBlocks();
// Frees every allocated block; loaded resources stay.
void ClearAllocatedBlocks();

}  // namespace host

#endif
