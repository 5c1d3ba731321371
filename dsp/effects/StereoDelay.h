#pragma once

#include "dsp/blocks/DelayLine.h"

#include <array>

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

    // A chunk is worked in spans whose reads all lie before their own pushes: the echoes
    // read ahead, the tone filters stepped through them, then the rest with the input.
    // The engine may call these itself, stepping the tone filters beside other chains,
    // for a chunk that spansFor () takes in one span, after skips () has said no.
    struct Spans
    {
        int length;  // samples per span
        bool steady; // every delay time the same
    };
    Spans spansFor (const float* delaySamples, int n) const noexcept;
    bool skips (const float* leftSamples, const float* rightSamples, int n) const noexcept; // fed +0 while silent()
    void readAhead (const float* delaySamples, int n, bool steady) noexcept; // into echoLeft, echoRight
    // With the tone filters' outputs for the span; toneLeft and toneRight are then
    // the caller's to move on.
    void finishAhead (float* leftSamples, float* rightSamples, const float* mix, const float* toneOfLeft,
                      const float* toneOfRight, int n) noexcept;
    std::array<float, DelayLine::maxSpan> echoLeft {}, echoRight {};
};
} // namespace nimbra::dsp
