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
    // Inline: the effects read twelve lines per host sample.
    float read (float delaySamples) const noexcept
    {
        const std::size_t size = buffer.size();
        const float longest = static_cast<float> (size - 3);

        float d = delaySamples;
        if (d > longest)
            d = longest;
        if (! (d >= 2.0f))
            d = 2.0f;

        const auto whole = static_cast<std::size_t> (d);
        const float t = d - static_cast<float> (whole);

        // The four points sit at positions whole - 1 .. whole + 2, oldest (q3) first in
        // memory. 3 <= whole + 2 <= N - 1, so one conditional subtraction wraps the oldest.
        std::size_t oldest = writeIndex + size - whole - 2;
        if (oldest >= size)
            oldest -= size;
        float q0, q1, q2, q3;
        if (oldest + 3 < size)
        {
            const float* points = buffer.data() + oldest;
            q3 = points[0];
            q2 = points[1];
            q1 = points[2];
            q0 = points[3];
        }
        else
        {
            const auto at = [this, size] (std::size_t i) noexcept { return buffer[i >= size ? i - size : i]; };
            q3 = at (oldest);
            q2 = at (oldest + 1);
            q1 = at (oldest + 2);
            q0 = at (oldest + 3);
        }

        const float c0 = q1;
        const float c1 = 0.5f * (q2 - q0);
        const float c2 = q0 - 2.5f * q1 + 2.0f * q2 - 0.5f * q3;
        const float c3 = 1.5f * (q1 - q2) + 0.5f * (q3 - q0);
        return ((c3 * t + c2) * t + c1) * t + c0;
    }

    void clear() noexcept;
};
} // namespace nimbra::dsp
