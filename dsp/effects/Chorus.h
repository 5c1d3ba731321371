#pragma once

#include "dsp/blocks/DelayLine.h"

namespace nimbra::dsp
{
// Stereo chorus at the host rate: two modulated delay lines swept by one sine
// LFO in opposite directions.
struct Chorus
{
    // State.
    DelayLine left;
    DelayLine right;
    float phase = 0.0f;      // LFO phase in cycles

    // Fixed at creation.
    float sampleRate;
    float msToSamples;

    // Settings, from configure (the engine calls it once per block).
    float increment = 0.0f;  // LFO cycles per sample, below one half
    float depth = 0.0f;      // 0..1 of the widest sweep

    explicit Chorus (float sampleRateHz);

    void configure (float rateHz, float depthFraction) noexcept;

    // n host samples (at most DelayLine::maxSpan) in place, mix[i] for sample i.
    // Where the mix is at most 0.0001 the chorus is bypassed bit-exactly and neither
    // its lines nor its phase move.
    void process (float* leftSamples, float* rightSamples, const float* mix, int n) noexcept;

    // Lines of +0 fed +0 give +0 wet: such runs only move the sweep on. Test hook: off,
    // they work through silence as through sound.
    bool skipWhenSilent = true;

    void process (float& leftSample, float& rightSample, float mix) noexcept
    {
        process (&leftSample, &rightSample, &mix, 1);
    }

    // Clears the samples; write indices and phase stay.
    void reset() noexcept;

    // sin (2 pi phase) for a phase in cycles, 0..1, within 2e-7 of the exact value:
    // the Taylor polynomial on the quarter cycle (the first term left out is below
    // 1e-9 there), so a chunk of them vectorises.
    static float sineOfCycle (float phase) noexcept
    {
        // Folded onto -1/4..1/4 cycle; every step is exact in float.
        float x = phase > 0.5f ? phase - 1.0f : phase;
        x = x > 0.25f ? 0.5f - x : x;
        x = x < -0.25f ? -0.5f - x : x;
        const float x2 = x * x;
        constexpr float c1 = 6.28318531f, c3 = -41.3417022f, c5 = 81.6052493f, c7 = -76.7058598f, c9 = 42.0586939f,
                        c11 = -15.0946426f, c13 = 3.81995258f;
        return x * ((((((c13 * x2 + c11) * x2 + c9) * x2 + c7) * x2 + c5) * x2 + c3) * x2 + c1);
    }

private:
    // A run of samples that all have the chorus on.
    void processRun (float* leftSamples, float* rightSamples, const float* mix, int n) noexcept;
    // The sweep's phase over n samples, each sample's into phases[j].
    void stepPhase (float* phases, int n) noexcept;
};
} // namespace nimbra::dsp
