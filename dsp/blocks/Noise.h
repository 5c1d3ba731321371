#pragma once

#include "dsp/blocks/Random.h"

namespace nimbra::dsp
{
// White noise from a unit value (0 <= u < 1), for a float or a GCC vector of voices.
// Half scale, so full noise level sits near the oscillators' loudness rather than far
// above it.
template <typename F>
inline F noiseFromUnit (F unit, float level) noexcept
{
    return (2.0f * unit - 1.0f) * level * 0.5f;
}

// One sample of white noise from the voice's generator.
inline float noiseSample (XorShift32& rng, float level) noexcept
{
    return noiseFromUnit (rng.nextUnit(), level);
}
} // namespace nimbra::dsp
