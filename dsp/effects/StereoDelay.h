#pragma once

#include "dsp/blocks/DelayLine.h"

namespace nimbra::dsp
{
// Ping-pong echo at the host rate. The mono sum enters the left line only; each
// line's output, darkened and scaled by the feedback, feeds the other line.
struct StereoDelay
{
    // State.
    DelayLine left;          // 2.1 s each, enough for the longest delay time
    DelayLine right;
    float toneLeft = 0.0f;   // feedback low-pass states
    float toneRight = 0.0f;

    // Fixed at creation.
    float toneCoef;          // one-pole low-pass at 5 kHz

    // Settings, from configure (the engine calls it once per block).
    float feedback = 0.0f;   // 0..0.95

    explicit StereoDelay (float sampleRateHz);

    // feedbackFraction is limited below 1, so the loop can never grow whatever the host sends.
    void configure (float feedbackFraction) noexcept;

    // n host samples (at most DelayLine::maxSpan) in place, with delaySamples[i] and
    // mix[i] for sample i. Runs at every mix so echoes are already in the lines when
    // the mix is raised; the dry signal is never reduced.
    void process (float* leftSamples, float* rightSamples, const float* delaySamples, const float* mix, int n) noexcept;

    void process (float& leftSample, float& rightSample, float delaySamples, float mix) noexcept
    {
        process (&leftSample, &rightSample, &delaySamples, &mix, 1);
    }

    // Clears samples and tone states; write indices stay.
    void reset() noexcept;

    // Whether lines and tone states hold only +0: fed +0, the delay adds nothing and
    // stays so, wherever its write positions stand.
    bool silent() const noexcept;
    bool skipWhenSilent = true; // test hook: off, it works through silence as through sound

private:
    // A span whose reads all lie before its own pushes; steady when all its delay
    // times are the same.
    void processSpan (float* leftSamples, float* rightSamples, const float* delaySamples, const float* mix, int n,
                      bool steady) noexcept;
};
} // namespace nimbra::dsp
