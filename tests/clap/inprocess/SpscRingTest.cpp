/*
 * Tests a fixed-capacity single-producer, single-consumer ring. push returns false when the ring
 * is full. peek returns the oldest item, or null when empty, and leaves it in place; pop removes
 * it. The first test drives one thread through fill, refusal, drain and reuse. The second checks
 * order across two threads.
 */
#include "clap/SpscRing.h"

#include <gtest/gtest.h>

#include <thread>

using nimbra::clap::SpscRing;

TEST (SpscRing, HoldsCapacityItemsInOrderAndRefusesMore)
{
    SpscRing<int, 4> ring;
    EXPECT_TRUE (ring.empty());
    EXPECT_EQ (ring.peek(), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (ring.push (i));
    // Four items fill a ring of capacity 4, so a fifth push is refused.
    EXPECT_FALSE (ring.push (99));

    // Peeking leaves the item for a consumer that could not pass it on.
    ASSERT_NE (ring.peek(), nullptr);
    EXPECT_EQ (*ring.peek(), 0);
    EXPECT_EQ (*ring.peek(), 0);
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE (ring.peek(), nullptr);
        EXPECT_EQ (*ring.peek(), i);
        ring.pop();
    }
    EXPECT_TRUE (ring.empty());
    ring.pop(); // popping an empty ring is harmless
    // After a full drain the ring takes items again, its positions now past the end of the
    // storage.
    EXPECT_TRUE (ring.push (5));
    EXPECT_EQ (*ring.peek(), 5);
}

TEST (SpscRing, PassesEveryItemInOrderBetweenTwoThreads)
{
    // 200000 items through 64 slots force the ring to wrap, fill and empty many times. Each side
    // yields while it cannot proceed.
    constexpr int count = 200000;
    SpscRing<int, 64> ring;
    std::thread producer ([&] {
        for (int i = 0; i < count; ++i)
            while (! ring.push (i))
                std::this_thread::yield();
    });

    int expected = 0;
    bool inOrder = true;
    while (expected < count)
    {
        if (const auto* item = ring.peek())
        {
            // One flag gathers the whole run, and it is checked after join.
            inOrder = inOrder && *item == expected;
            ring.pop();
            ++expected;
        }
        else
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_TRUE (inOrder);
    EXPECT_TRUE (ring.empty());
}
