#pragma once

#include "dsp/blocks/FastSine.h"

#include <cmath>

namespace nimbra::dsp
{
// Sine one octave below oscillator 1. The phase runs on every sample, also while
// the sub is silent, so turning it up never restarts it.
struct SubOscillator
{
    float phase = 0.0f; // cycles, 0 <= phase < 1

    // increment = f1 * 0.5 / voiceRate, cycles per sample.
    float render (float level, float increment) noexcept
    {
        const float out = fastSine (phase) * level;
        advance (increment);
        return out;
    }

    void advance (float increment) noexcept
    {
        phase += increment;
        // One subtraction is enough up to one cycle per sample; an extreme transposition
        // can step further, and floor keeps the phase in range (same result below that).
        if (phase >= 1.0f)
            phase -= std::floor (phase);
    }
};
} // namespace nimbra::dsp
