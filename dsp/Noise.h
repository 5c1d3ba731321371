#pragma once

#include "dsp/Random.h"

namespace nimbra::dsp
{
// One sample of white noise from the voice's generator. Half scale, so full noise
// level sits near the oscillators' loudness rather than far above it.
inline float noiseSample (XorShift32& rng, float level) noexcept
{
    return (2.0f * rng.nextUnit() - 1.0f) * level * 0.5f;
}
} // namespace nimbra::dsp
