#pragma once

#include "dsp/simd/LaneVector.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace nimbra::dsp
{
// Copies count samples front to back, eight at a time where it can: the runs the
// engine copies are a chunk or shorter, where a library call costs more than the
// copy. Also right where the source lies after an overlapping destination.
[[gnu::always_inline]] inline void copySamples (const float* from, std::size_t count, float* to) noexcept
{
    // The empty asm hides the index's steps, so GCC does not turn the loops back into
    // the library call.
    std::size_t i = 0;
    for (; i + lanes::group <= count; i += lanes::group)
    {
        lanes::store (to + i, lanes::load (from + i));
        __asm__ ("" : "+r"(i));
    }
    for (; i < count; ++i)
    {
        to[i] = from[i];
        __asm__ ("" : "+r"(i));
    }
}

// Writes count samples into a circular buffer from slot `at` on, wrapping at most once
// (count <= buffer size), and returns the slot after the last one written.
[[gnu::always_inline]] inline std::size_t writeCircular (std::vector<float>& buffer, std::size_t at, const float* x,
                                                         std::size_t count) noexcept
{
    const std::size_t size = buffer.size();
    const std::size_t first = std::min (count, size - at);
    copySamples (x, first, buffer.data() + at);
    copySamples (x + first, count - first, buffer.data());
    at += count;
    return at >= size ? at - size : at;
}
} // namespace nimbra::dsp
