// Test controls of the global memory functions.
#ifndef QUARN_HOST_KERNEL_MEMORY_CONTROL_H
#define QUARN_HOST_KERNEL_MEMORY_CONTROL_H

#include <cstddef>

namespace host {

// Makes the next `count` GlobalAlloc calls fail as when memory runs out;
// 0 ends a planned run of failures.
void FailNextAllocations(int count);

// Blocks made by GlobalAlloc and not yet freed.
size_t GlobalBlocksInUse();

// Frees every block made by GlobalAlloc and ends planned failures.
void ResetGlobalMemory();

}  // namespace host

#endif
