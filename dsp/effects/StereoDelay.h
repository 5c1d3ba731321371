#pragma once

#include "dsp/blocks/DelayLine.h"

namespace nimbra::dsp
{
// Ping-pong echo at the host rate. The mono sum enters the left line only; each
// line's output, darkened and scaled by the feedback, feeds the other line.
struct StereoDelay
{
    DelayLine left;          // 2.1 s each, enough for the longest delay time
    DelayLine right;
    float toneLeft = 0.0f;   // feedback low-pass states
    float toneRight = 0.0f;
    float toneCoef;          // one-pole low-pass at 5 kHz

    explicit StereoDelay (float sampleRateHz);

    // n host samples (at most DelayLine::maxSpan) in place, with delaySamples[i] and
    // mix[i] for sample i. Runs at every mix so echoes are already in the lines when
    // the mix is raised; the dry signal is never reduced.
    void process (float* leftSamples, float* rightSamples, const float* delaySamples, const float* mix, int n,
                  float feedback) noexcept;

    void process (float& leftSample, float& rightSample, float delaySamples, float mix, float feedback) noexcept
    {
        process (&leftSample, &rightSample, &delaySamples, &mix, 1, feedback);
    }

    // Clears samples and tone states; write indices stay.
    void clear() noexcept;

private:
    // A span whose reads all lie before its own pushes; steady when all its delay
    // times are the same.
    void processSpan (float* leftSamples, float* rightSamples, const float* delaySamples, const float* mix, int n,
                      float feedback, bool steady) noexcept;
};
} // namespace nimbra::dsp
