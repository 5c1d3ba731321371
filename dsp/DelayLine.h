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
        const auto [whole, t] = splitDelay (delaySamples);
        const std::size_t size = buffer.size();
        const std::size_t oldest = oldestPoint (whole);
        if (oldest + 3 < size)
        {
            const float* points = buffer.data() + oldest;
            return hermite (points[3], points[2], points[1], points[0], t);
        }
        const auto at = [this, size] (std::size_t i) noexcept { return buffer[i >= size ? i - size : i]; };
        return hermite (at (oldest + 3), at (oldest + 2), at (oldest + 1), at (oldest), t);
    }

    struct SplitDelay
    {
        std::size_t whole; // 2..N-3
        float fraction;    // 0..1
    };

    // The read limits, then integer and fractional part.
    SplitDelay splitDelay (float delaySamples) const noexcept
    {
        const float longest = static_cast<float> (buffer.size() - 3);
        float d = delaySamples;
        if (d > longest)
            d = longest;
        if (! (d >= 2.0f))
            d = 2.0f;
        const auto whole = static_cast<std::size_t> (d);
        return { whole, d - static_cast<float> (whole) };
    }

    // Slot of the oldest of the four points around a delay of `whole` samples; the
    // others follow it in memory (modulo N). 3 <= whole + 2 <= N - 1, so one
    // conditional subtraction wraps it.
    std::size_t oldestPoint (std::size_t whole) const noexcept
    {
        const std::size_t size = buffer.size();
        std::size_t oldest = writeIndex + size - whole - 2;
        return oldest >= size ? oldest - size : oldest;
    }

    // Catmull-Rom from q1 toward q2 at fraction t; q0 is the newest point.
    static float hermite (float q0, float q1, float q2, float q3, float t) noexcept
    {
        const float c0 = q1;
        const float c1 = 0.5f * (q2 - q0);
        const float c2 = q0 - 2.5f * q1 + 2.0f * q2 - 0.5f * q3;
        const float c3 = 1.5f * (q1 - q2) + 0.5f * (q3 - q0);
        return ((c3 * t + c2) * t + c1) * t + c0;
    }

    void clear() noexcept;
};
} // namespace nimbra::dsp
