// Global memory: handles, locks, zero-filling and planned failures.
#include <gtest/gtest.h>

#include <cstring>

#include "host/kernel/memory_control.h"
#include "win16.h"

namespace {

// Blocks and planned failures belong to the whole process. The reset after each test lets tests
// leave blocks unfreed and still count from zero.
class GlobalMemory : public ::testing::Test {
protected:
    void TearDown() override { host::ResetGlobalMemory(); }
};

TEST_F(GlobalMemory, ZeroInitFillsTheBlock) {
    // Dirty the heap first so that zeros are not there by chance.
    HGLOBAL dirty = GlobalAlloc(GMEM_MOVEABLE, 4096);
    std::memset(GlobalLock(dirty), 0xA5, 4096);
    GlobalUnlock(dirty);
    GlobalFree(dirty);

    HGLOBAL block = GlobalAlloc(GHND, 4096);
    ASSERT_NE(block, 0);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    // An assertion, so that the first wrong byte ends the test instead of reporting thousands.
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(GlobalSize(block), 4096u);
}

TEST_F(GlobalMemory, LocksAreCountedAndTheDataStays) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    char* first = static_cast<char*>(GlobalLock(block));
    std::strcpy(first, "kept");
    char* second = static_cast<char*>(GlobalLock(block));
    // A second lock gives the same address, as locking only counts and does not move the data.
    EXPECT_EQ(second, first);
    EXPECT_TRUE(GlobalUnlock(block));   // one lock left
    EXPECT_FALSE(GlobalUnlock(block));  // unlocked
    EXPECT_FALSE(GlobalUnlock(block));  // was not locked
    EXPECT_STREQ(static_cast<char*>(GlobalLock(block)), "kept");
}

TEST_F(GlobalMemory, FreedHandlesNameNothing) {
    HGLOBAL a = GlobalAlloc(GPTR, 8);
    HGLOBAL b = GlobalAlloc(GPTR, 8);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    // The count covers the whole process, so 2 is right only because the test before has been
    // cleaned up.
    EXPECT_EQ(host::GlobalBlocksInUse(), 2u);
    EXPECT_EQ(GlobalFree(a), 0);
    EXPECT_EQ(host::GlobalBlocksInUse(), 1u);
    EXPECT_EQ(GlobalLock(a), nullptr);
    EXPECT_EQ(GlobalSize(a), 0u);
    EXPECT_EQ(GlobalFree(a), a);  // freeing twice fails with the handle
    // A new block does not take the freed handle at once.
    HGLOBAL c = GlobalAlloc(GPTR, 8);
    EXPECT_NE(c, a);
    EXPECT_EQ(GlobalLock(0), nullptr);
}

// The plan is used up one call at a time: two calls fail, the third succeeds. Failed calls make no
// block, so one is in use.
TEST_F(GlobalMemory, PlannedFailuresComeFirst) {
    host::FailNextAllocations(2);
    EXPECT_EQ(GlobalAlloc(GHND, 10), 0);
    EXPECT_EQ(GlobalAlloc(GHND, 10), 0);
    EXPECT_NE(GlobalAlloc(GHND, 10), 0);
    EXPECT_EQ(host::GlobalBlocksInUse(), 1u);
    host::FailNextAllocations(1);
    // A new count replaces the old one and does not add to it, so 0 cancels the failure just
    // planned.
    host::FailNextAllocations(0);
    EXPECT_NE(GlobalAlloc(GHND, 10), 0);
}

TEST_F(GlobalMemory, RefusesBlocksBeyondTheHostLimit) {
    // Far above the limit of 16 MB, so it is refused by its size before any memory is asked for.
    EXPECT_EQ(GlobalAlloc(GHND, 0x7FFFFFFF), 0);
    HGLOBAL empty = GlobalAlloc(GHND, 0);
    // A size of 0 is a valid request with a handle of its own, not a failure.
    ASSERT_NE(empty, 0);
    EXPECT_EQ(GlobalSize(empty), 0u);
}

}  // namespace
