#pragma once

#include "dsp/DelayLine.h"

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

    // One host sample, in place. Runs at every mix so echoes are already in the
    // lines when the mix is raised; the dry signal is never reduced.
    void process (float& leftSample, float& rightSample, float delaySamples, float mix, float feedback) noexcept;

    // Clears samples and tone states; write indices stay.
    void clear() noexcept;
};
} // namespace nimbra::dsp
