#pragma once

#include "dsp/DelayLine.h"

namespace nimbra::dsp
{
// Stereo chorus at the host rate: two modulated delay lines swept by one sine
// LFO in opposite directions.
struct Chorus
{
    DelayLine left;
    DelayLine right;
    float phase = 0.0f;      // LFO phase in cycles
    float sampleRate;

    explicit Chorus (float sampleRateHz);

    // One host sample, in place. Below a mix of 0.0001 the chorus is bypassed
    // bit-exactly and neither its lines nor its phase move.
    void process (float& leftSample, float& rightSample, float mix, float rateHz, float depth) noexcept;

    // Clears the samples; write indices and phase stay.
    void clear() noexcept;
};
} // namespace nimbra::dsp
