#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/effects/Chorus.h"

#include <algorithm>

namespace nimbra::dsp
{
namespace
{
constexpr float centreDelayMs = 7.0f;
constexpr float sweepMs = 5.0f;  // each side sweeps 7 .. 7 + 2 * 5 * depth ms
constexpr float offBelow = 0.0001f;
constexpr int maxSpan = DelayLine::maxSpan;

} // namespace

Chorus::Chorus (float sampleRateHz)
    : left (static_cast<int32_t> (0.05f * sampleRateHz)),
      right (static_cast<int32_t> (0.05f * sampleRateHz)),
      sampleRate (sampleRateHz),
      msToSamples (0.001f * sampleRateHz)
{
}

void Chorus::configure (float rateHz, float depthFraction) noexcept
{
    // Held below half a cycle per sample, so one subtraction keeps the phase in 0..1.
    increment = std::clamp (rateHz / sampleRate, 0.0f, 0.5f);
    depth = depthFraction;
}

void Chorus::process (float* leftSamples, float* rightSamples, const float* mix, int n) noexcept
{
    n = std::clamp (n, 0, maxSpan);
    int start = 0;
    while (start < n)
    {
        if (mix[start] <= offBelow)
        {
            ++start;
            continue;
        }
        int end = start + 1;
        while (end < n && mix[end] > offBelow)
            ++end;
        const int run = end - start;
        if (skipWhenSilent && left.silent() && right.silent() && allPositiveZero (leftSamples + start, run)
            && allPositiveZero (rightSamples + start, run))
        {
            // Lines of +0 fed +0: the wet signal would be +0 and the output the input.
            // Only the sweep moves on.
            float phases[maxSpan];
            stepPhase (phases, run);
        }
        else
            processRun (leftSamples + start, rightSamples + start, mix + start, run);
        start = end;
    }
}

void Chorus::stepPhase (float* phases, int n) noexcept
{
    // Between wraps the phase only adds; the rare wrap leaves the inner loop, so the
    // chain from sample to sample is one addition, not an addition and a select.
    int stepped = 0;
    while (stepped < n)
    {
        do
        {
            phases[stepped++] = phase;
            phase += increment;
        } while (stepped < n && ! (phase >= 1.0f));
        if (phase >= 1.0f)
            phase -= 1.0f;
    }
}

NIMBRA_HOT_CLONES void Chorus::processRun (float* leftSamples, float* rightSamples, const float* mix, int n) noexcept
{
    float phases[maxSpan];
    stepPhase (phases, n);

    float delayLeft[maxSpan], delayRight[maxSpan];
    for (int j = 0; j < n; ++j)
    {
        const float s = sineOfCycle (phases[j]);
        delayLeft[j] = (centreDelayMs + sweepMs * depth * (1.0f + s)) * msToSamples;
        delayRight[j] = (centreDelayMs + sweepMs * depth * (1.0f - s)) * msToSamples;
    }

    // Each sample is pushed before it is read. With depth in 0..1 the sweep stays
    // about 7 ms back, so at every supported rate the whole run reads before its
    // pushes; an out-of-range depth is checked, and goes sample by sample if it must.
    float wetLeft[maxSpan], wetRight[maxSpan];
    const bool farEnough = depth >= 0.0f && depth <= 1.0f
                           ? left.longestSpan (centreDelayMs * msToSamples - 1.0f, 1) >= n
                           : std::min (left.longestSpan (left.shortestDelay (delayLeft, n), 1),
                                       right.longestSpan (right.shortestDelay (delayRight, n), 1)) >= n;
    if (farEnough)
    {
        left.readSpan (delayLeft, wetLeft, n, 1);
        right.readSpan (delayRight, wetRight, n, 1);
        left.pushSpan (leftSamples, n);
        right.pushSpan (rightSamples, n);
    }
    else
        for (int j = 0; j < n; ++j)
        {
            left.push (leftSamples[j]);
            right.push (rightSamples[j]);
            wetLeft[j] = left.read (delayLeft[j]);
            wetRight[j] = right.read (delayRight[j]);
        }

    // Keeps dry plus wet at roughly constant level: at mix 1 each is two thirds.
    for (int j = 0; j < n; ++j)
    {
        const float norm = 1.0f + 0.5f * mix[j];
        leftSamples[j] = (leftSamples[j] + mix[j] * wetLeft[j]) / norm;
        rightSamples[j] = (rightSamples[j] + mix[j] * wetRight[j]) / norm;
    }
}

void Chorus::reset() noexcept
{
    left.clear();
    right.clear();
}
} // namespace nimbra::dsp
