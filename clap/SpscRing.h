#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace nimbra::clap
{
// Bounded lock-free queue for exactly one producer thread and one consumer
// thread (the consumer may move between threads as long as two of them never
// read at once). push fails when full instead of waiting or growing.
template <typename Item, std::size_t capacity>
class SpscRing
{
    static_assert (capacity >= 2 && (capacity & (capacity - 1)) == 0, "capacity must be a power of two");

public:
    bool push (const Item& item) noexcept
    {
        const auto tail = writeIndex.load (std::memory_order_relaxed);
        if (tail - readIndex.load (std::memory_order_acquire) == capacity)
            return false;
        slots[tail & (capacity - 1)] = item;
        writeIndex.store (tail + 1, std::memory_order_release);
        return true;
    }

    // The oldest item, left in place until pop(): lets a consumer keep an item
    // it could not pass on.
    const Item* peek() const noexcept
    {
        const auto head = readIndex.load (std::memory_order_relaxed);
        if (head == writeIndex.load (std::memory_order_acquire))
            return nullptr;
        return &slots[head & (capacity - 1)];
    }

    void pop() noexcept
    {
        const auto head = readIndex.load (std::memory_order_relaxed);
        if (head != writeIndex.load (std::memory_order_acquire))
            readIndex.store (head + 1, std::memory_order_release);
    }

    bool empty() const noexcept
    {
        return readIndex.load (std::memory_order_acquire) == writeIndex.load (std::memory_order_acquire);
    }

private:
    std::array<Item, capacity> slots {};
    alignas (64) std::atomic<std::size_t> writeIndex { 0 };
    alignas (64) std::atomic<std::size_t> readIndex { 0 };
};
} // namespace nimbra::clap
