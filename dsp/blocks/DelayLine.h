#pragma once

#include "dsp/EngineConstants.h"
#include "dsp/blocks/SilentSamples.h"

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
    ZeroRun zeros;               // how many of the latest pushes were +0

    // Longest run the span functions below take at once.
    static constexpr int maxSpan = maxChunkHostSamples;

    explicit DelayLine (int32_t maxDelaySamples);

    void push (float x) noexcept
    {
        zeros.add (&x, 1);
        buffer[writeIndex] = x;
        if (++writeIndex == buffer.size())
            writeIndex = 0;
    }

    // Value d samples before the write position (1 = newest sample), d limited to
    // 2..N-3 so all four Hermite points are inside the line. NaN reads at 2.
    float read (float delaySamples) const noexcept
    {
        float out = 0.0f;
        readSpan (splitDelay (delaySamples), &out, 1, 0);
        return out;
    }

    struct SplitDelay
    {
        std::size_t whole; // 2..N-3
        float fraction;    // 0..1
    };

    // The read limits, then integer and fractional part.
    SplitDelay splitDelay (float delaySamples) const noexcept
    {
        const float d = limitDelay (delaySamples);
        const auto whole = static_cast<std::size_t> (d);
        return { whole, d - static_cast<float> (whole) };
    }

    float limitDelay (float delaySamples) const noexcept
    {
        const float longest = static_cast<float> (buffer.size() - 3);
        float d = delaySamples;
        if (d > longest)
            d = longest;
        if (! (d >= 2.0f))
            d = 2.0f;
        return d;
    }

    // Span access, for effects that work a run of samples at a time: reads first,
    // then the run's pushes. out[j] is what read () would return after `ahead + j`
    // more pushes, provided none of those pushes reaches the read's points, i.e.
    // every whole delay is at least ahead + n + 1 (see longestSpan). n <= maxSpan.
    void readSpan (SplitDelay delay, float* out, int n, int ahead) const noexcept;
    void readSpan (const float* delaySamples, float* out, int n, int ahead) const noexcept;

    // Longest span, at most maxSpan, whose reads all come before its pushes when no
    // delay is shorter than `shortest` samples and `ahead` pushes precede the first
    // read; 0 when not even one sample qualifies.
    int longestSpan (float shortest, int ahead) const noexcept
    {
        const auto whole = static_cast<int> (limitDelay (shortest));
        const int span = whole - ahead - 1;
        return span < 0 ? 0 : (span > maxSpan ? maxSpan : span);
    }

    // The shortest of n delays after the read limits (a NaN counts as 2).
    float shortestDelay (const float* delaySamples, int n) const noexcept;

    // Pushes x[0..n-1] in order; n <= maxSpan.
    void pushSpan (const float* x, int n) noexcept;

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

    // Whether the line holds only +0: every read gives 0.
    bool silent() const noexcept { return zeros.covers (buffer.size()); }
};
} // namespace nimbra::dsp
