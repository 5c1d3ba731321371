#pragma once

#include "dsp/Allpass.h"
#include "dsp/DelayLine.h"

#include <array>
#include <limits>
#include <vector>

namespace nimbra::dsp
{
// Eight-line feedback delay network at the host rate: two all-pass diffusers per
// channel, a Householder mix scaled by per-line decay gains and damped line outputs.
struct Reverb
{
    static constexpr int numLines = 8;

    std::vector<DelayLine> lines;          // sized for size 2 at creation
    std::array<float, numLines> damp {};   // low-pass state of each line output
    std::array<float, numLines> gain {};   // decay gain per pass
    std::array<float, numLines> length {}; // current delay in samples
    float dampCoef = 0.0f;
    // Size, decay and damping of the last configure; NaN so the first always computes.
    std::array<float, 3> configuredFor { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f };
    std::array<Allpass, 4> diffusers;      // left first, left second, right first, right second
    float sampleRate;

    explicit Reverb (float sampleRateHz);

    // Once per render chunk: size 0.3..2 scales the line lengths, decay is the
    // reverberation time in seconds, damping 0..1 moves the corner 18 kHz -> 1.5 kHz.
    void configure (float size, float decaySeconds, float damping) noexcept;

    // One host sample, in place. Runs at every mix; the dry signal is never reduced.
    void process (float& leftSample, float& rightSample, float mix) noexcept;

    // Clears line and diffuser samples and damping states; indices stay.
    void clear() noexcept;
};
} // namespace nimbra::dsp
