#pragma once

#include "dsp/blocks/Random.h"
#include "dsp/simd/VectorMath.h"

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

// The same noise straight from a generator state, for a float or a GCC vector of voices:
// `centred` is the state's top 24 bits less 2^23 (as signed integers) and `scaledLevel`
// the level times noiseLevelScale, worked out once for all voices. 2u - 1 is
// centred * 2^-23 exactly, and scaling by a power of two commutes with rounding, so for
// any level above the source threshold (nothing subnormal on the way) the bits are
// noiseFromUnit's.
inline constexpr float noiseLevelScale = 5.9604645e-8f; // 2^-24, with the half scale

template <typename F, typename I>
[[gnu::always_inline]] inline F noiseFromCentred (I centred, float scaledLevel) noexcept
{
    return vectormath::convert<F> (centred) * scaledLevel;
}

// One sample of white noise from the voice's generator.
inline float noiseSample (XorShift32& rng, float level) noexcept
{
    return noiseFromUnit (rng.nextUnit(), level);
}
} // namespace nimbra::dsp
