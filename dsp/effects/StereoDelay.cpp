/*
 * Runs the ping-pong echo in place over one chunk of at most DelayLine::maxSpan samples, returning
 * early when nothing is stored and the input is +0. The chunk is cut into spans no longer than
 * spansFor allows, so each span's reads see only samples pushed before it. Per span, readAhead
 * fills echoLeft and echoRight, a DampingChain low-passes each echo from the stored tone state,
 * and finishAhead pushes the new line inputs and adds the wet echoes. The tone states are written
 * back after each span, so the next span's filters continue from them.
 */
#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/effects/StereoDelay.h"

#include "dsp/effects/DampingChain.h"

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

bool StereoDelay::skips (const float* leftSamples, const float* rightSamples, int n) const noexcept
{
    return skipWhenSilent && silent() && allPositiveZero (leftSamples, n) && allPositiveZero (rightSamples, n);
}

void StereoDelay::process (float* leftSamples, float* rightSamples, const float* delaySamples, const float* mix, int n) noexcept
{
    // Clamped because the echo and push buffers hold maxSpan samples; a negative n becomes 0 and
    // returns.
    n = std::clamp (n, 0, maxSpan);
    if (n == 0)
        return;
    if (skips (leftSamples, rightSamples, n))
        return; // the echoes would be +0, the output the input
    const Spans spans = spansFor (delaySamples, n);
    for (int start = 0; start < n; start += spans.length)
    {
        // The last span may be shorter than spans.length.
        const int length = std::min (spans.length, n - start);
        readAhead (delaySamples + start, length, spans.steady);
        float toneOfLeft[maxSpan], toneOfRight[maxSpan];
        DampingChain<float> toneLeftChain (toneLeft, toneCoef), toneRightChain (toneRight, toneCoef);
        toneLeftChain.run (echoLeft.data(), toneOfLeft, length);
        toneRightChain.run (echoRight.data(), toneOfRight, length);
        finishAhead (leftSamples + start, rightSamples + start, mix + start, toneOfLeft, toneOfRight, length);
        toneLeft = toneLeftChain.state;
        toneRight = toneRightChain.state;
    }
}

StereoDelay::Spans StereoDelay::spansFor (const float* delaySamples, int n) const noexcept
{
    // Reads come before the pushes, so a span may be as long as the shortest delay
    // less one: the whole chunk from 10 ms up at every supported rate. A settled delay
    // time reads one contiguous run per line.
    const bool steady = std::all_of (delaySamples, delaySamples + n, [first = delaySamples[0]] (float d) { return d == first; });
    const float shortest = steady ? delaySamples[0] : left.shortestDelay (delaySamples, n);
    // At least one sample, so the span loop in process always advances.
    return { std::max (1, left.longestSpan (shortest, 0)), steady };
}

NIMBRA_HOT_CLONES void StereoDelay::readAhead (const float* delaySamples, int n, bool steady) noexcept
{
    if (steady)
    {
        // A steady delay is split once and read as one contiguous run.
        left.readSpan (left.splitDelay (delaySamples[0]), echoLeft.data(), n, 0);
        right.readSpan (right.splitDelay (delaySamples[0]), echoRight.data(), n, 0);
    }
    else
    {
        left.readSpan (delaySamples, echoLeft.data(), n, 0);
        right.readSpan (delaySamples, echoRight.data(), n, 0);
    }
}

NIMBRA_HOT_CLONES void StereoDelay::finishAhead (float* leftSamples, float* rightSamples, const float* mix,
                                                 const float* toneOfLeft, const float* toneOfRight, int n) noexcept
{
    if (n <= 0)
        return;
    const float fb = feedback;
    float pushLeft[maxSpan], pushRight[maxSpan];
    for (int j = 0; j < n; ++j)
    {
        // The left line takes the dry mono average plus the filtered right echo; the right line
        // takes only the filtered left echo, so each echo crosses sides.
        pushLeft[j] = 0.5f * (leftSamples[j] + rightSamples[j]) + fb * toneOfRight[j];
        pushRight[j] = fb * toneOfLeft[j];
    }
    // Pushed only after the span's reads, which already hold the older samples.
    left.pushSpan (pushLeft, n);
    right.pushSpan (pushRight, n);

    for (int j = 0; j < n; ++j)
    {
        leftSamples[j] += mix[j] * echoLeft[static_cast<std::size_t> (j)];
        rightSamples[j] += mix[j] * echoRight[static_cast<std::size_t> (j)];
    }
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
