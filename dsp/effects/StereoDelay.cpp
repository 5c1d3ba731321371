#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/effects/StereoDelay.h"

#include "dsp/blocks/FlushTiny.h"

#include <algorithm>
#include <cmath>

namespace nimbra::dsp
{
namespace
{
constexpr int maxSpan = DelayLine::maxSpan;
}

StereoDelay::StereoDelay (float sampleRateHz)
    : left (static_cast<int32_t> (2.1f * sampleRateHz)),
      right (static_cast<int32_t> (2.1f * sampleRateHz)),
      toneCoef (1.0f - std::exp (-31415.928f / sampleRateHz))
{
}

void StereoDelay::configure (float feedbackFraction) noexcept
{
    feedback = std::clamp (feedbackFraction, 0.0f, 0.95f);
}

void StereoDelay::process (float* leftSamples, float* rightSamples, const float* delaySamples, const float* mix, int n) noexcept
{
    // Reads come before the pushes, so a span may be as long as the shortest delay
    // less one: the whole chunk from 10 ms up at every supported rate.
    n = std::clamp (n, 0, maxSpan);
    if (n == 0)
        return;
    if (skipWhenSilent && silent() && allPositiveZero (leftSamples, n) && allPositiveZero (rightSamples, n))
        return; // the echoes would be +0, the output the input
    // A settled delay time reads one contiguous run per line.
    const bool steady = std::all_of (delaySamples, delaySamples + n, [first = delaySamples[0]] (float d) { return d == first; });
    const float shortest = steady ? delaySamples[0] : left.shortestDelay (delaySamples, n);
    const int span = std::max (1, left.longestSpan (shortest, 0));
    for (int start = 0; start < n; start += span)
        processSpan (leftSamples + start, rightSamples + start, delaySamples + start, mix + start,
                     std::min (span, n - start), steady);
}

NIMBRA_HOT_CLONES void StereoDelay::processSpan (float* leftSamples, float* rightSamples, const float* delaySamples,
                                                 const float* mix, int n, bool steady) noexcept
{
    const float fb = feedback;

    float echoLeft[maxSpan], echoRight[maxSpan];
    if (steady)
    {
        left.readSpan (left.splitDelay (delaySamples[0]), echoLeft, n, 0);
        right.readSpan (right.splitDelay (delaySamples[0]), echoRight, n, 0);
    }
    else
    {
        left.readSpan (delaySamples, echoLeft, n, 0);
        right.readSpan (delaySamples, echoRight, n, 0);
    }

    // The tone filters run without the flush to zero first, noting only whether it would
    // have changed a state (+0 it keeps); only then is the span run again with it. That
    // keeps the compares off the chain from sample to sample.
    float toneOfLeft[maxSpan], toneOfRight[maxSpan];
    float tl = toneLeft, tr = toneRight;
    bool flushed = false;
    for (int j = 0; j < n; ++j)
    {
        tl = tl + (echoLeft[j] - tl) * toneCoef;
        tr = tr + (echoRight[j] - tr) * toneCoef;
        flushed |= flushChanges (tl) | flushChanges (tr);
        toneOfLeft[j] = tl;
        toneOfRight[j] = tr;
    }

    // What needs nothing of the tone filters comes next, for the processor to work
    // while their chains wait on themselves: the mono sum entering the left line, and
    // the echoes added to the output.
    float pushLeft[maxSpan], pushRight[maxSpan];
    for (int j = 0; j < n; ++j)
        pushLeft[j] = 0.5f * (leftSamples[j] + rightSamples[j]);
    for (int j = 0; j < n; ++j)
    {
        leftSamples[j] += mix[j] * echoLeft[j];
        rightSamples[j] += mix[j] * echoRight[j];
    }

    if (flushed) [[unlikely]]
    {
        tl = toneLeft;
        tr = toneRight;
        for (int j = 0; j < n; ++j)
        {
            tl = flushTiny (tl + (echoLeft[j] - tl) * toneCoef);
            tr = flushTiny (tr + (echoRight[j] - tr) * toneCoef);
            toneOfLeft[j] = tl;
            toneOfRight[j] = tr;
        }
    }
    toneLeft = tl;
    toneRight = tr;

    for (int j = 0; j < n; ++j)
    {
        pushLeft[j] += fb * toneOfRight[j];
        pushRight[j] = fb * toneOfLeft[j];
    }
    left.pushSpan (pushLeft, n);
    right.pushSpan (pushRight, n);
}

bool StereoDelay::silent() const noexcept
{
    return left.silent() && right.silent() && allPositiveZero (&toneLeft, 1) && allPositiveZero (&toneRight, 1);
}

void StereoDelay::reset() noexcept
{
    left.clear();
    right.clear();
    toneLeft = 0.0f;
    toneRight = 0.0f;
}
} // namespace nimbra::dsp
