#include "dsp/Chorus.h"

#include <cmath>

namespace nimbra::dsp
{
namespace
{
constexpr float centreDelayMs = 7.0f;
constexpr float sweepMs = 5.0f;  // each side sweeps 7 .. 7 + 2 * 5 * depth ms
}

Chorus::Chorus (float sampleRateHz)
    : left (static_cast<int32_t> (0.05f * sampleRateHz)),
      right (static_cast<int32_t> (0.05f * sampleRateHz)),
      sampleRate (sampleRateHz)
{
}

void Chorus::process (float& leftSample, float& rightSample, float mix, float rateHz, float depth) noexcept
{
    if (mix <= 0.0001f)
        return;

    left.push (leftSample);
    right.push (rightSample);

    const float s = std::sin (6.2831855f * phase);
    const float msToSamples = 0.001f * sampleRate;
    const float leftDelay = (centreDelayMs + sweepMs * depth * (1.0f + s)) * msToSamples;
    const float rightDelay = (centreDelayMs + sweepMs * depth * (1.0f - s)) * msToSamples;

    phase += rateHz / sampleRate;
    if (phase >= 1.0f)
        phase -= 1.0f;

    // Pushed before reading, so the heard delay is one sample shorter than read.
    const float wetLeft = left.read (leftDelay);
    const float wetRight = right.read (rightDelay);

    // Keeps dry plus wet at roughly constant level: at mix 1 each is two thirds.
    const float norm = 1.0f + 0.5f * mix;
    leftSample = (leftSample + mix * wetLeft) / norm;
    rightSample = (rightSample + mix * wetRight) / norm;
}

void Chorus::clear() noexcept
{
    left.clear();
    right.clear();
}
} // namespace nimbra::dsp
