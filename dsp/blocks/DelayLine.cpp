/*
 * Reads and writes a fixed circular line a run at a time. readSpan gathers the four consecutive
 * slots around each delay, for one split delay or a delay per sample, and blends them with
 * hermite. pushSpan then writes the run, so a span's reads must all come before its pushes. zeros
 * follows the trailing +0 writes for silent(), and clear leaves writeIndex where it was.
 */
#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/blocks/DelayLine.h"

#include "dsp/blocks/CircularCopy.h"

#include <algorithm>

namespace nimbra::dsp
{
namespace
{
using Points = float[DelayLine::maxSpan + 3];
}

DelayLine::DelayLine (int32_t maxDelaySamples)
    : buffer (static_cast<std::size_t> (std::max (maxDelaySamples, int32_t { 4 })) + 4, 0.0f)
{
}

NIMBRA_HOT_CLONES void DelayLine::readSpan (SplitDelay delay, float* out, int n, int ahead) const noexcept
{
    const std::size_t size = buffer.size();
    // Each span reads n + 3 points, so n is capped at size - 3 and at maxSpan, which fits the
    // maxSpan + 3 slots of Points.
    n = std::clamp (n, 0, std::min (maxSpan, static_cast<int> (size) - 3));
    // With writeIndex 10, N = 20 and whole 3, oldest is 10 + 20 - 3 - 2 - 20 = 5. Slots 5 to 8
    // then hold delays 5, 4, 3 and 2, and the read goes from slot 7 toward slot 6.
    std::size_t oldest = oldestPoint (delay.whole) + static_cast<std::size_t> (ahead);
    if (oldest >= size)
        oldest -= size;

    // One delay for the whole span: its points are one contiguous run, copied out
    // first only where it wraps.
    const auto count = static_cast<std::size_t> (n) + 3;
    Points wrapped;
    const float* q = buffer.data() + oldest;
    // Only a run that wraps is copied into one contiguous array; otherwise q points straight into
    // the buffer.
    if (oldest + count > size)
    {
        const std::size_t first = size - oldest;
        copySamples (q, first, wrapped);
        copySamples (buffer.data(), count - first, wrapped + first);
        q = wrapped;
    }
    const float t = delay.fraction;
    // Each later output moves the four points one slot newer, as one more push would; q[j + 3] is
    // the newest point.
    for (int j = 0; j < n; ++j)
        out[j] = hermite (q[j + 3], q[j + 2], q[j + 1], q[j], t);
}

NIMBRA_HOT_CLONES void DelayLine::readSpan (const float* delaySamples, float* out, int n, int ahead) const noexcept
{
    const auto size = static_cast<int32_t> (buffer.size());
    n = std::clamp (n, 0, std::min (maxSpan, size - 3));
    const auto start = static_cast<int32_t> (writeIndex) + ahead;

    // Split every delay and find its oldest point; lines are far shorter than 2^31.
    int32_t oldest[maxSpan];
    float fraction[maxSpan];
    for (int j = 0; j < n; ++j)
    {
        const float d = limitDelay (delaySamples[j]);
        const auto whole = static_cast<int32_t> (d);
        fraction[j] = d - static_cast<float> (whole);
        // start + j may already lie past the end, so up to two subtractions bring the oldest slot
        // back into the buffer.
        int32_t o = start + j + size - whole - 2;
        o = o >= size ? o - size : o;
        oldest[j] = o >= size ? o - size : o;
    }

    float q0[maxSpan], q1[maxSpan], q2[maxSpan], q3[maxSpan];
    const float* data = buffer.data();
    for (int j = 0; j < n; ++j)
    {
        const int32_t o = oldest[j];
        // Four points inside the buffer are loaded directly; only points that straddle its end
        // wrap each index on its own.
        if (o + 3 < size)
        {
            q3[j] = data[o];
            q2[j] = data[o + 1];
            q1[j] = data[o + 2];
            q0[j] = data[o + 3];
        }
        else
        {
            const auto at = [data, size] (int32_t i) noexcept { return data[i >= size ? i - size : i]; };
            q3[j] = at (o);
            q2[j] = at (o + 1);
            q1[j] = at (o + 2);
            q0[j] = at (o + 3);
        }
    }
    for (int j = 0; j < n; ++j)
        out[j] = hermite (q0[j], q1[j], q2[j], q3[j], fraction[j]);
}

float DelayLine::shortestDelay (const float* delaySamples, int n) const noexcept
{
    // Starts at the longest allowed delay, so n = 0 gives N - 3, which longestSpan then caps at
    // maxSpan.
    float shortest = static_cast<float> (buffer.size() - 3);
    for (int j = 0; j < n; ++j)
        shortest = std::min (shortest, limitDelay (delaySamples[j]));
    return shortest;
}

NIMBRA_HOT_CLONES void DelayLine::pushSpan (const float* x, int n) noexcept
{
    const auto count = static_cast<std::size_t> (std::clamp (n, 0, maxSpan));
    // Counted over the clamped count, so zeros matches exactly what enters the buffer.
    zeros.add (x, count);
    writeIndex = writeCircular (buffer, writeIndex, x, count);
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    zeros.clear();
}
} // namespace nimbra::dsp
