/*
 * Checks the stereo delay, where configure sets the feedback and process takes the delay time in
 * samples and the mix per sample. process works either one sample at a time or over arrays. A left
 * impulse is traced as a first echo, the halved mono sum on the left, then as repeats that
 * alternate sides and fade. Other tests check that two seconds fit in the line at common rates and
 * that chunked and per-sample processing give identical samples. The last checks that mix 0 passes
 * the input while the lines keep recording.
 */
#include "dsp/effects/StereoDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace nimbra::dsp
{
namespace
{
constexpr float sampleRate = 48000.0f;

struct Output
{
    std::vector<float> left, right;
};

// A unit impulse on the left input only, then silence; mix 1 so echoes are heard at full level.
Output leftImpulseResponse (StereoDelay& delay, int length, float delaySamples, float feedback)
{
    Output out;
    // Feedback is set before the loop, and the delay time stays constant for the whole response.
    delay.configure (feedback);
    for (int n = 0; n < length; ++n)
    {
        float l = n == 0 ? 1.0f : 0.0f, r = 0.0f;
        delay.process (l, r, delaySamples, 1.0f);
        out.left.push_back (l);
        out.right.push_back (r);
    }
    return out;
}

// Largest magnitude over the half-open range [from, to).
float peakIn (const std::vector<float>& channel, int from, int to)
{
    float peak = 0.0f;
    for (int n = from; n < to; ++n)
        peak = std::max (peak, std::abs (channel[static_cast<std::size_t> (n)]));
    return peak;
}

TEST (StereoDelay, NoFeedbackGivesOneHalfLevelEchoOnTheLeftOnly)
{
    StereoDelay delay (sampleRate);
    constexpr int time = 300;
    const auto out = leftImpulseResponse (delay, 5 * time, time, 0.0f);

    EXPECT_EQ (out.left[0], 1.0f);                 // dry, unchanged
    // 0.5 is the left impulse plus the silent right, halved: (1 + 0) / 2.
    EXPECT_EQ (out.left[time], 0.5f);              // the mono sum, after exactly T
    EXPECT_EQ (peakIn (out.left, 1, time), 0.0f);
    // With zero feedback there is exactly one echo, and the right side stays silent throughout.
    EXPECT_EQ (peakIn (out.left, time + 1, 5 * time), 0.0f);
    EXPECT_EQ (peakIn (out.right, 0, 5 * time), 0.0f);
}

TEST (StereoDelay, RepeatsAlternateSidesAndFadeAtMaximumFeedback)
{
    StereoDelay delay (sampleRate);
    constexpr int time = 200;
    constexpr int passes = 40;
    const auto out = leftImpulseResponse (delay, (passes + 1) * time, time, 5.0f); // limited to 0.95

    // The first repeat, at pass 1, is the 0.5 echo, so pass 2 is measured against it.
    float previous = 0.5f;
    for (int pass = 2; pass <= passes; ++pass)
    {
        // Even passes are heard on the right and odd ones on the left.
        const auto& heard = pass % 2 == 0 ? out.right : out.left;
        const auto& quiet = pass % 2 == 0 ? out.left : out.right;
        // Each pass is searched within T/2 on either side of pass × T.
        const float echo = peakIn (heard, pass * time - time / 2, pass * time + time / 2);
        EXPECT_GT (echo, 0.0f) << "pass " << pass;
        // Each repeat may be at most 0.95 of the one before, so the limited feedback never lets
        // the sound grow.
        EXPECT_LE (echo, 0.95f * previous) << "pass " << pass;
        // Only the low-passed tails of earlier repeats remain on the other side.
        EXPECT_LT (peakIn (quiet, pass * time - time / 2, pass * time + time / 2), 1e-3f * echo) << "pass " << pass;
        previous = echo;
    }
}

class StereoDelayLongest : public testing::TestWithParam<float>
{
};

TEST_P (StereoDelayLongest, TwoSecondsFitTheLineAtEveryRate)
{
    const float rate = GetParam();
    StereoDelay delay (rate);
    // Two seconds in whole samples, e.g. 96000 at 48 kHz or 88200 at 44.1 kHz.
    const auto time = static_cast<int> (2000.0f * 0.001f * rate);
    // The line must hold the delay plus three further samples.
    ASSERT_LE (static_cast<std::size_t> (time), delay.left.buffer.size() - 3);
    const auto out = leftImpulseResponse (delay, time + 10, static_cast<float> (time), 0.0f);
    // The echo comes out at exactly half, as with the short delay, and nothing is heard before it.
    EXPECT_EQ (out.left[static_cast<std::size_t> (time)], 0.5f);
    EXPECT_EQ (peakIn (out.left, 1, time), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Rates, StereoDelayLongest, testing::Values (22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f));

TEST (StereoDelay, ChunksGiveTheSameSamplesAsOneSampleAtATime)
{
    struct Case
    {
        const char* name;
        float rate, fromSamples, toSamples; // the delay time glides from one to the other
    };
    const Case cases[] = {
        { "settled", 48000.0f, 700.0f, 700.0f },
        { "gliding", 48000.0f, 300.0f, 40.0f },
        { "shorter than a chunk", 8000.0f, 20.0f, 3.5f }, // worked in shorter spans
        { "shortest, 10 ms at 8 kHz", 8000.0f, 80.0f, 80.0f },
        { "across the line's wrap", 8000.0f, 16790.0f, 16795.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StereoDelay byChunk (c.rate), bySample (c.rate);
        byChunk.configure (0.8f);
        bySample.configure (0.8f);
        std::array<float, 32> left {}, right {}, time {}, mix {};
        int t = 0;
        for (int chunk = 0; chunk < 2000; ++chunk)
        {
            // Chunk lengths run from 1 to 32, stepping by 13 modulo 32, so 2000 chunks give about
            // 33000 samples.
            const int n = 1 + (chunk * 13) % 32;
            for (int i = 0; i < n; ++i, ++t)
            {
                const auto at = static_cast<std::size_t> (i);
                left[at] = t % 97 == 0 ? 1.0f : 0.0f;
                right[at] = std::sin (0.03f * static_cast<float> (t));
                // The time glides linearly over the first 20000 samples and then holds at
                // toSamples.
                const float glide = std::min (1.0f, static_cast<float> (t) / 20000.0f);
                time[at] = c.fromSamples + (c.toSamples - c.fromSamples) * glide;
                // Mix stays at 0.5, so both dry and wet reach the output.
                mix[at] = 0.5f;
            }
            // The per-sample delay works on copies, so the chunked call receives the same raw
            // input.
            auto expectedLeft = left, expectedRight = right;
            for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
                bySample.process (expectedLeft[i], expectedRight[i], time[i], mix[i]);
            byChunk.process (left.data(), right.data(), time.data(), mix.data(), n);
            for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
            {
                ASSERT_EQ (left[i], expectedLeft[i]) << "chunk " << chunk << ", sample " << i;
                ASSERT_EQ (right[i], expectedRight[i]) << "chunk " << chunk << ", sample " << i;
            }
        }
    }
}

TEST (StereoDelay, MixZeroLeavesTheInputExactWhileTheLinesKeepFilling)
{
    StereoDelay delay (sampleRate);
    delay.configure (0.5f);
    for (int n = 0; n < 500; ++n)
    {
        const float x = std::sin (0.01f * static_cast<float> (n));
        float l = x, r = 0.5f * x;
        // With a 100-sample delay at mix 0, the output must equal the input exactly.
        delay.process (l, r, 100.0f, 0.0f);
        ASSERT_EQ (l, x) << "sample " << n;
        ASSERT_EQ (r, 0.5f * x) << "sample " << n;
    }
    float l = 0.0f, r = 0.0f;
    // One sample at mix 1 with silent input. The echo read 100 samples back comes from input
    // written while the mix was 0, so it is nonzero.
    delay.process (l, r, 100.0f, 1.0f);
    EXPECT_NE (l, 0.0f);
}
} // namespace
} // namespace nimbra::dsp
