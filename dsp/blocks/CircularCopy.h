#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace nimbra::dsp
{
// Writes count samples into a circular buffer from slot `at` on, wrapping at most once
// (count <= buffer size), and returns the slot after the last one written.
inline std::size_t writeCircular (std::vector<float>& buffer, std::size_t at, const float* x, std::size_t count) noexcept
{
    const std::size_t size = buffer.size();
    const std::size_t first = std::min (count, size - at);
    std::copy_n (x, first, buffer.data() + at);
    std::copy_n (x + first, count - first, buffer.data());
    at += count;
    return at >= size ? at - size : at;
}
} // namespace nimbra::dsp
