/*
 * Reads both echoes before writing, low-passes them, then writes crosswise: the mono input and the
 * right echo go into the left line, and the left echo alone goes into the right.
 */
#include "dsp/StereoDelay.h"

#include "dsp/FlushTiny.h"

#include <algorithm>
#include <cmath>

namespace nimbra::dsp
{
StereoDelay::StereoDelay (float sampleRateHz)
    : left (static_cast<int32_t> (2.1f * sampleRateHz)),
      right (static_cast<int32_t> (2.1f * sampleRateHz)),
      toneCoef (1.0f - std::exp (-31415.928f / sampleRateHz))
{
}

void StereoDelay::process (float& leftSample, float& rightSample, float delaySamples, float mix, float feedback) noexcept
{
    // Below 1 so the loop can never grow, whatever the host sends.
    const float fb = std::clamp (feedback, 0.0f, 0.95f);

    // Reading before the pushes means each echo comes only from samples written on earlier calls.
    const float echoLeft = left.read (delaySamples);
    const float echoRight = right.read (delaySamples);

    toneLeft = flushTiny (toneLeft + (echoLeft - toneLeft) * toneCoef);
    toneRight = flushTiny (toneRight + (echoRight - toneRight) * toneCoef);

    left.push (0.5f * (leftSample + rightSample) + fb * toneRight);
    right.push (fb * toneLeft);

    // Echoes are added on top, so mix 0 leaves the input unchanged.
    leftSample += mix * echoLeft;
    rightSample += mix * echoRight;
}

void StereoDelay::clear() noexcept
{
    left.clear();
    right.clear();
    toneLeft = 0.0f;
    toneRight = 0.0f;
}
} // namespace nimbra::dsp
