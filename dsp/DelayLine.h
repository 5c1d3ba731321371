#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nimbra::dsp
{
// Circular buffer with a four-point Hermite fractional read. The length is fixed
// at creation, so pushing and reading never allocate.
struct DelayLine
{
    std::vector<float> buffer;   // N = max (maxDelaySamples, 4) + 4 slots
    std::size_t writeIndex = 0;  // slot the next push fills

    explicit DelayLine (int32_t maxDelaySamples);

    void push (float x) noexcept
    {
        buffer[writeIndex] = x;
        if (++writeIndex == buffer.size())
            writeIndex = 0;
    }

    // Value d samples before the write position (1 = newest sample), d limited to
    // 2..N-3 so all four Hermite points are inside the line. NaN reads at 2.
    float read (float delaySamples) const noexcept;

    void clear() noexcept;
};
} // namespace nimbra::dsp
