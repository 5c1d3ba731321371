#pragma once

#include "dsp/simd/VectorMath.h"

namespace nimbra::dsp
{
// Frequency in Hz of a pitch in semitones on the MIDI scale (69 is A at 440 Hz), for a
// float or a GCC vector of lanes.
template <typename F>
[[gnu::always_inline]] inline F noteToHz (F semitones) noexcept
{
    return 440.0f * exp2Approx ((semitones - 69.0f) * 0.0833333358f);
}
} // namespace nimbra::dsp
