// The scratch buffers of texture uploads.
#include "ViewTestSupport.h"

#include "view/gpu/GrowHeap.h"

using namespace Tavno::GPU;

TEST(GrowHeap, a_free_buffer_that_is_large_enough_is_reused)
{
    cGrowHeap heap;
    // The request sets the slot's capacity. A later 60 fits into the 100 already there, so the
    // slot keeps 100 and does not shrink.
    unsigned char* a = heap.Lock(100);
    heap.Unlock(a);
    EXPECT_EQ(heap.Lock(60), a);
    EXPECT_TRUE(heap.IsLocked(0));
    EXPECT_EQ(heap.Capacity(0), 100u);
}

TEST(GrowHeap, a_larger_request_takes_an_empty_slot_and_keeps_the_smaller_buffer)
{
    cGrowHeap heap;
    unsigned char* small = heap.Lock(100);
    heap.Unlock(small);
    unsigned char* large = heap.Lock(1000);
    EXPECT_NE(large, small);
    EXPECT_EQ(heap.Capacity(0), 100u);
    EXPECT_EQ(heap.Capacity(1), 1000u);
    EXPECT_EQ(heap.Buffer(0), small);
    heap.Unlock(large);
    // 900 exceeds the 100 bytes of slot 0 but fits the 1000 of slot 1, so nothing grows and the
    // old pointer comes back.
    EXPECT_EQ(heap.Lock(900), large);
}

TEST(GrowHeap, with_every_slot_holding_a_buffer_the_smallest_free_one_grows)
{
    cGrowHeap heap;
    unsigned char* b[4];
    const std::size_t sizes[4] = {40, 10, 30, 20};
    for (int i = 0; i < 4; ++i)
        b[i] = heap.Lock(sizes[i]);
    // A locked slot cannot be picked, so all four are released first. With 40, 10, 30 and 20 held,
    // none fits 50.
    for (unsigned char* p : b)
        heap.Unlock(p);
    heap.Lock(50);
    EXPECT_EQ(heap.Capacity(1), 50u) << "the 10-byte slot was the smallest";
    EXPECT_EQ(heap.Capacity(0), 40u);
    EXPECT_EQ(heap.Capacity(2), 30u);
    EXPECT_EQ(heap.Capacity(3), 20u);
}

TEST(GrowHeapDeathTest, a_fifth_lock_ends_the_program)
{
    // In this style the child process runs the test binary afresh up to the death statement, not
    // just from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            for (int i = 0; i < 5; ++i)
                LockTmpBuffer(64);
        },
        "Heap is full");
}

TEST(GrowHeapDeathTest, a_pointer_the_heap_did_not_give_ends_the_program)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    unsigned char foreign[8];
    EXPECT_DEATH(UnlockTmpBuffer(foreign), "Invalid heap pointer");
}
