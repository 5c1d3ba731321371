/*
 * Checks how the reverb maps size, decay time and damping (configure's three arguments) onto its
 * delay lines, and the sound that process gives per sample or per chunk. Tests read the public
 * per-line length and gain arrays, the line buffers and dampCoef directly. A left impulse is
 * traced through the even lines before it reaches the odd lines and the right output. The longest
 * undamped setting is checked to stay bounded, and reset is checked to silence it.
 */
#include "dsp/effects/Reverb.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nimbra::dsp
{
namespace
{
constexpr float sampleRate = 48000.0f;
// Float 2π for the one-pole corner coefficient 1 − exp(−2π fc / fs) used in the damping test.
constexpr float twoPi = 6.2831855f;

TEST (Reverb, LineGainsSpreadSixtyDecibelsOverTheDecayTime)
{
    Reverb reverb (sampleRate);
    // Size 1, decay 0.3 s, damping 0.5.
    reverb.configure (1.0f, 0.3f, 0.5f);
    // A 60 dB fall is an amplitude factor of 1000, and each line takes its share of it in
    // proportion to its length over the decay time.
    EXPECT_NEAR (reverb.gain[0], 0.4864f, 2e-4f); // 10^(-3 * 0.0313 / 0.3)
    EXPECT_NEAR (reverb.length[0], 0.0313f * sampleRate, 1e-3f);
    // A very short decay is held at 0.1 s.
    reverb.configure (1.0f, 0.0f, 0.5f);
    // The expected gain uses 0.1 s in place of the requested 0.
    EXPECT_NEAR (reverb.gain[0], std::pow (10.0f, -3.0f * 0.0313f / 0.1f), 1e-6f);
}

TEST (Reverb, SizeIsHeldBetweenPointThreeAndTwo)
{
    Reverb small (sampleRate), large (sampleRate), smallest (sampleRate), largest (sampleRate);
    small.configure (0.01f, 2.0f, 0.5f);
    smallest.configure (0.3f, 2.0f, 0.5f);
    large.configure (9.0f, 2.0f, 0.5f);
    largest.configure (2.0f, 2.0f, 0.5f);
    // Sizes below 0.3 and above 2 give exactly the same lengths as the limits.
    EXPECT_EQ (small.length, smallest.length);
    EXPECT_EQ (large.length, largest.length);
    // Even at the largest size, each line's length leaves at least three samples of its buffer
    // unused.
    for (int k = 0; k < Reverb::numLines; ++k)
        EXPECT_LE (largest.length[k], static_cast<float> (largest.lines[k].buffer.size() - 3)) << "line " << k;
}

TEST (Reverb, DampingMovesTheCornerFromEighteenToOneAndAHalfKilohertz)
{
    Reverb reverb (sampleRate);
    // Damping moves the corner linearly, from 18 kHz at 0 to 1.5 kHz at 1. The value before any
    // configure call, 9750 Hz, is the halfway point, which damping 0.5 would give.
    EXPECT_NEAR (reverb.dampCoef, 1.0f - std::exp (-twoPi * 9750.0f / sampleRate), 1e-6f); // as created
    reverb.configure (1.0f, 2.0f, 0.0f);
    EXPECT_NEAR (reverb.dampCoef, 1.0f - std::exp (-twoPi * 18000.0f / sampleRate), 1e-6f);
    reverb.configure (1.0f, 2.0f, 1.0f);
    EXPECT_NEAR (reverb.dampCoef, 1.0f - std::exp (-twoPi * 1500.0f / sampleRate), 1e-6f);
    reverb.configure (1.0f, 2.0f, 7.0f);
    // Damping 7 is held at 1, giving the same 1.5 kHz corner.
    EXPECT_NEAR (reverb.dampCoef, 1.0f - std::exp (-twoPi * 1500.0f / sampleRate), 1e-6f);
}

TEST (Reverb, LeftImpulseFeedsTheEvenLinesFirst)
{
    Reverb reverb (sampleRate);
    reverb.configure (1.0f, 2.0f, 0.5f);
    // Lengths are truncated to whole samples for the counts below.
    const auto shortestEven = static_cast<int> (reverb.length[0]);
    const auto firstRightAnswer = shortestEven + static_cast<int> (reverb.length[1]) - 2;

    bool leftAnswered = false;
    for (int n = 0; n < firstRightAnswer; ++n)
    {
        float l = n == 0 ? 1.0f : 0.0f, r = 0.0f;
        reverb.process (l, r, 1.0f);
        ASSERT_EQ (r, 0.0f) << "sample " << n;
        // At least one later left sample must be nonzero, so the even lines answer on the left
        // within this window.
        leftAnswered = leftAnswered || (n > 0 && l != 0.0f);

        if (n == 500) // the diffused impulse is in the even lines, nothing in the odd ones
            for (int k = 0; k < Reverb::numLines; ++k)
            {
                // Energy is summed over each line's whole buffer.
                float energy = 0.0f;
                for (float x : reverb.lines[static_cast<std::size_t> (k)].buffer)
                    energy += x * x;
                if (k % 2 == 0)
                    EXPECT_GT (energy, 0.0f) << "line " << k;
                else
                    EXPECT_EQ (energy, 0.0f) << "line " << k;
            }
    }
    EXPECT_TRUE (leftAnswered);

    float rightPeak = 0.0f;
    // After the silent window, the right channel must rise above 1e-4 within 4000 samples, once
    // energy has crossed into the odd lines.
    for (int n = 0; n < 4000; ++n)
    {
        float l = 0.0f, r = 0.0f;
        reverb.process (l, r, 1.0f);
        rightPeak = std::max (rightPeak, std::abs (r));
    }
    EXPECT_GT (rightPeak, 1e-4f);
}

TEST (Reverb, ChunksGiveTheSameSamplesAsOneSampleAtATime)
{
    struct Case
    {
        float rate, size;
    };
    // At 2 kHz and the smallest size the shortest line is shorter than a chunk.
    for (const Case c : { Case { 48000.0f, 1.0f }, Case { 48000.0f, 0.3f }, Case { 2000.0f, 0.3f } })
    {
        Reverb byChunk (c.rate), bySample (c.rate);
        byChunk.configure (c.size, 1.0f, 0.2f);
        bySample.configure (c.size, 1.0f, 0.2f);
        std::array<float, 32> left {}, right {}, mix {};
        int t = 0;
        for (int chunk = 0; chunk < 400; ++chunk)
        {
            // Chunk lengths run from 1 to 32, stepping by 7 modulo 32.
            const int n = 1 + (chunk * 7) % 32;
            for (int i = 0; i < n; ++i, ++t)
            {
                // Clicks every 97 samples on the left and -0.5 every 131 on the right, with a mix
                // that rises slightly across each chunk.
                left[static_cast<std::size_t> (i)] = t % 97 == 0 ? 1.0f : 0.0f;
                right[static_cast<std::size_t> (i)] = t % 131 == 0 ? -0.5f : 0.0f;
                mix[static_cast<std::size_t> (i)] = 0.3f + 0.001f * static_cast<float> (i);
            }
            // The per-sample reverb works on copies, so the chunked call receives the same raw
            // input.
            auto expectedLeft = left, expectedRight = right;
            for (int i = 0; i < n; ++i)
                bySample.process (expectedLeft[static_cast<std::size_t> (i)], expectedRight[static_cast<std::size_t> (i)], mix[static_cast<std::size_t> (i)]);
            byChunk.process (left.data(), right.data(), mix.data(), n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (left[static_cast<std::size_t> (i)], expectedLeft[static_cast<std::size_t> (i)]) << c.rate << " Hz, size " << c.size << ", chunk " << chunk;
                ASSERT_EQ (right[static_cast<std::size_t> (i)], expectedRight[static_cast<std::size_t> (i)]) << c.rate << " Hz, size " << c.size << ", chunk " << chunk;
            }
        }
    }
}

TEST (Reverb, MixZeroLeavesTheInputExact)
{
    Reverb reverb (sampleRate);
    // No configure call is made, so the reverb as created must already pass the dry signal
    // unchanged at mix 0.
    for (int n = 0; n < 3000; ++n)
    {
        const float x = std::sin (0.05f * static_cast<float> (n));
        float l = x, r = -x;
        reverb.process (l, r, 0.0f);
        ASSERT_EQ (l, x);
        ASSERT_EQ (r, -x);
    }
}

TEST (Reverb, LongestUndampedTailStaysBoundedAndClearSilencesIt)
{
    Reverb reverb (sampleRate);
    // Size 2, a 20 s decay and no damping give the longest and brightest tail.
    reverb.configure (2.0f, 20.0f, 0.0f);
    float peak = 0.0f;
    for (int n = 0; n < 10 * static_cast<int> (sampleRate); ++n)
    {
        // 4800 samples (0.1 s) of full-scale DC feed both sides before the input falls silent.
        float l = n < 4800 ? 1.0f : 0.0f, r = l;
        reverb.process (l, r, 1.0f);
        if (n > 4800)
            peak = std::max (peak, std::max (std::abs (l), std::abs (r)));
    }
    // The tail must stay audible without running away, with a peak between 0.01 and 20 over ten
    // seconds.
    EXPECT_GT (peak, 0.01f);
    EXPECT_LT (peak, 20.0f);

    // After reset, silent input gives exact zeros, so no energy is left in any line or filter.
    reverb.reset();
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < 10000; ++n)
    {
        reverb.process (l, r, 1.0f);
        ASSERT_EQ (l, 0.0f);
        ASSERT_EQ (r, 0.0f);
    }
}
} // namespace
} // namespace nimbra::dsp
