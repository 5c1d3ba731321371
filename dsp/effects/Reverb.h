#pragma once

#include "dsp/blocks/Allpass.h"
#include "dsp/blocks/DelayLine.h"
#include "dsp/EngineConstants.h"

#include <array>
#include <cstddef>
#include <limits>
#include <vector>

namespace nimbra::dsp
{
// Eight-line feedback delay network at the host rate: two all-pass diffusers per
// channel, a Householder mix scaled by per-line decay gains and damped line outputs.
struct Reverb
{
    static constexpr int numLines = 8;

    // reset() clears lines, damp and diffusers; configure() sets gain, length, dampCoef
    // and split.
    std::vector<DelayLine> lines;          // sized for size 2 at creation
    std::array<float, numLines> damp {};   // low-pass state of each line output
    std::array<float, numLines> gain {};   // decay gain per pass
    std::array<float, numLines> length {}; // current delay in samples
    float dampCoef = 0.0f;                 // line output low-pass
    std::array<Allpass, 4> diffusers;      // left first, left second, right first, right second
    float sampleRate;                      // fixed at creation

    // Derived by configure: each length split for the line's Hermite read, and the
    // settings it was made for (NaN at first, so the first call always computes).
    std::array<DelayLine::SplitDelay, numLines> split {};
    std::array<float, 3> configuredFor { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f };

    explicit Reverb (float sampleRateHz);

    // At control rate, between process calls: size 0.3..2 scales the line lengths,
    // decay is the reverberation time in seconds, damping 0..1 moves the corner
    // 18 kHz -> 1.5 kHz.
    void configure (float size, float decaySeconds, float damping) noexcept;

    // n host samples in place, mix[i] for sample i. Runs at every mix; the dry signal
    // is never reduced.
    void process (float* left, float* right, const float* mix, int n) noexcept;

    void process (float& left, float& right, float mix) noexcept { process (&left, &right, &mix, 1); }

    // Clears line and diffuser samples and damping states; indices stay.
    void reset() noexcept;

    // Whether lines, diffusers and damping states hold only +0: fed +0, the reverb adds
    // nothing and stays so, wherever its write positions stand.
    bool silent() const noexcept;
    bool skipWhenSilent = true; // test hook: off, it works through silence as through sound

    // Longest span worked at once; a whole number of vector blocks of eight lines.
    static constexpr int maxSpan = DelayLine::maxSpan;
    static_assert (maxSpan % numLines == 0);

    // A span no longer than the shortest line, so every read in it sees only samples
    // written before the span: the lines read ahead, the damping filters stepped through
    // those reads, then the rest with the input. The engine may call the three itself,
    // stepping the damping beside other chains: for a span of at most longestSpan()
    // samples, after skips() has said no.
    void processSpan (float* left, float* right, const float* mix, int n) noexcept;
    void readAhead (int n) noexcept;   // the lines' reads into ahead
    void dampAhead (int n) noexcept;   // damp stepped through ahead into damped
    void finishAhead (float* left, float* right, const float* mix, int n) noexcept;
    int longestSpan() const noexcept;
    bool skips (const float* left, const float* right, int n) const noexcept; // fed +0 while silent()

    // A span's line outputs and their damped values, sample after sample, the eight lines
    // of a sample side by side.
    alignas (32) std::array<float, maxSpan * numLines> ahead {};
    alignas (32) std::array<float, maxSpan * numLines> damped {};
};
} // namespace nimbra::dsp
