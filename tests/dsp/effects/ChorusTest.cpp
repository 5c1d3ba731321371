/*
 * Checks the chorus by driving it through process, either sample by sample or in chunks, after
 * configure has set the LFO rate and depth. Impulse responses measure the read delays, and settled
 * constants measure the wet and dry weights. Bypass, phase wrapping and the polynomial sine are
 * each checked on their own. Tests read the public phase and the left line's writeIndex directly,
 * and set a starting phase before configure where they need one.
 */
#include "dsp/effects/Chorus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace nimbra::dsp
{
namespace
{
// At 10 kHz each millisecond is ten samples, so a 7 ms read lands on sample 70 and a 17 ms read on
// sample 170.
constexpr float sampleRate = 10000.0f; // 1 ms = 10 samples

struct Output
{
    std::vector<float> left, right;
};

// Impulse on both channels at sample 0, then silence.
Output impulseResponse (Chorus& chorus, int length, float mix, float rate, float depth)
{
    Output out;
    // configure runs before the loop, so the rate and depth given here replace any earlier ones.
    // The full-depth test relies on a phase set beforehand staying in place.
    chorus.configure (rate, depth);
    for (int n = 0; n < length; ++n)
    {
        // Both channels get the impulse at n = 0 and zero afterwards. They are processed in place,
        // so l and r become the output.
        float l = n == 0 ? 1.0f : 0.0f, r = l;
        chorus.process (l, r, mix);
        out.left.push_back (l);
        out.right.push_back (r);
    }
    return out;
}

// Scans from sample 1, so the dry impulse at sample 0 is never taken for the echo; at full mix
// that impulse is 1 / 1.5 ≈ 0.67, above the 0.5 threshold. Returns -1 when no sample crosses.
int firstEcho (const std::vector<float>& channel)
{
    for (std::size_t n = 1; n < channel.size(); ++n)
        if (channel[n] > 0.5f)
            return static_cast<int> (n);
    return -1;
}

TEST (Chorus, MixOffPassesInputBitExactAndFreezesTheChorus)
{
    Chorus chorus (sampleRate);
    chorus.phase = 0.3f;
    chorus.configure (5.0f, 1.0f);
    const float inputs[] = { 0.1234567f, -0.987654f, 1.0e-30f, 3.0f };
    for (float x : inputs)
    {
        float l = x, r = -x;
        // A mix of 0.0001 is expected to take the bypass path, with output equal to input bit for
        // bit. This holds even for 1e-30 and for 3.0, which is outside unit range.
        chorus.process (l, r, 0.0001f);
        EXPECT_EQ (l, x);
        EXPECT_EQ (r, -x);
    }
    // Bypass must also leave the LFO phase and the left line's write position untouched, so
    // nothing is advanced or written.
    EXPECT_EQ (chorus.phase, 0.3f);
    EXPECT_EQ (chorus.left.writeIndex, 0u);
}

TEST (Chorus, DepthZeroDelaysBothSidesBySevenMilliseconds)
{
    Chorus chorus (sampleRate);
    // The 3 Hz rate has no effect at depth 0, so the read stays 70 samples back.
    const auto out = impulseResponse (chorus, 400, 1.0f, 3.0f, 0.0f);
    // Read at 70 samples after pushing: heard 69 samples later, at wet share 1 / 1.5.
    EXPECT_EQ (firstEcho (out.left), 69);
    EXPECT_EQ (firstEcho (out.right), 69);
    EXPECT_NEAR (out.left[69], 1.0f / 1.5f, 1e-6f);
    // The dry impulse carries the same 1 / 1.5 share, so at mix 1 dry and wet are weighted
    // equally.
    EXPECT_NEAR (out.left[0], 1.0f / 1.5f, 1e-6f);
}

TEST (Chorus, FullDepthAtTheSinePeakSplitsSeventeenAndSevenMilliseconds)
{
    Chorus chorus (sampleRate);
    chorus.phase = 0.25f; // s = 1, held there by rate 0
    const auto out = impulseResponse (chorus, 400, 1.0f, 0.0f, 1.0f);
    // The left echo arrives 100 samples (10 ms) later than at depth 0, while the right stays at
    // 69. So at s = 1 and full depth only the left read moves.
    EXPECT_EQ (firstEcho (out.left), 169);
    EXPECT_EQ (firstEcho (out.right), 69);
}

TEST (Chorus, FullMixOfASettledConstantIsTwiceTheInputOverOnePointFive)
{
    Chorus chorus (sampleRate);
    // Any modulation works here, because after 1000 samples the lines hold only the constant and
    // every read returns it. The output is then (x + x) / 1.5, e.g. 0.8 / 1.5 ≈ 0.533 on the left.
    chorus.configure (0.6f, 0.5f);
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < 1000; ++n)
    {
        l = 0.4f;
        r = -0.2f;
        chorus.process (l, r, 1.0f);
    }
    EXPECT_NEAR (l, (0.4f + 0.4f) / 1.5f, 1e-6f);
    EXPECT_NEAR (r, (-0.2f - 0.2f) / 1.5f, 1e-6f);
}

TEST (Chorus, PolynomialSineStaysWithinTwoTenMillionthsOfTheLibrarySine)
{
    double worst = 0.0;
    for (int k = 0; k <= 100000; ++k)
    {
        // Phase is in cycles, and k = 100000 would give 1.0. It is held at 0.99999994, the largest
        // float below 1, so the argument stays inside [0, 1).
        const float phase = std::min (static_cast<float> (k) / 100000.0f, 0.99999994f);
        // The reference is computed in double from the same float phase, so only the polynomial's
        // own error is measured.
        const double exact = std::sin (6.283185307179586 * static_cast<double> (phase));
        worst = std::max (worst, std::abs (static_cast<double> (Chorus::sineOfCycle (phase)) - exact));
    }
    EXPECT_LT (worst, 2e-7);
    // Zero crossings must be exact, not just within 2e-7.
    EXPECT_EQ (Chorus::sineOfCycle (0.0f), 0.0f);
    EXPECT_EQ (Chorus::sineOfCycle (0.5f), 0.0f);
}

TEST (Chorus, ChunksGiveTheSameSamplesAsOneSampleAtATime)
{
    struct Case
    {
        const char* name;
        float rate, lfoHz, depth;
    };
    const Case cases[] = {
        { "48 kHz", 48000.0f, 0.6f, 0.5f },
        { "8 kHz, full depth, fast", 8000.0f, 5.0f, 1.0f },        // shortest reads, nearest to a chunk
        { "negative depth reads at 2 samples", 8000.0f, 3.0f, -1.5f }, // too near for reading ahead
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Chorus byChunk (c.rate), bySample (c.rate);
        byChunk.configure (c.lfoHz, c.depth);
        bySample.configure (c.lfoHz, c.depth);
        std::array<float, 32> left {}, right {}, mix {};
        int t = 0;
        for (int chunk = 0; chunk < 300; ++chunk) // several trips round the 50 ms lines
        {
            // Chunk lengths run through 1 to 32 in the order 1, 12, 23, 2, and so on. Chunk
            // boundaries therefore fall at shifting points relative to the LFO and the lines.
            const int n = 1 + (chunk * 11) % 32;
            for (int i = 0; i < n; ++i, ++t)
            {
                const auto at = static_cast<std::size_t> (i);
                left[at] = std::sin (0.05f * static_cast<float> (t));
                // Left is a slow sine and right a click every 61 samples, so both smooth and
                // impulsive signals pass through the delay lines.
                right[at] = t % 61 == 0 ? 1.0f : 0.0f;
                // The mix crosses the bypass threshold inside chunks.
                mix[at] = (t / 45) % 3 == 0 ? 0.0f : 0.2f + 0.01f * static_cast<float> (i);
            }
            // Both instances get the same chunk. The per-sample one works on copies, so the
            // chunked call still sees the raw input.
            auto expectedLeft = left, expectedRight = right;
            for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
                bySample.process (expectedLeft[i], expectedRight[i], mix[i]);
            byChunk.process (left.data(), right.data(), mix.data(), n);
            for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
            {
                ASSERT_EQ (left[i], expectedLeft[i]) << "chunk " << chunk << ", sample " << i;
                ASSERT_EQ (right[i], expectedRight[i]) << "chunk " << chunk << ", sample " << i;
            }
            // Phase must match exactly as well, so the chunked path has to advance the LFO in the
            // same float steps.
            ASSERT_EQ (byChunk.phase, bySample.phase) << "chunk " << chunk;
        }
    }
}

TEST (Chorus, PhaseWrapsAtOneCycle)
{
    Chorus chorus (sampleRate);
    chorus.configure (1.0f, 0.5f);
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < 25000; ++n) // 2.5 cycles at 1 Hz
        chorus.process (l, r, 0.5f);
    // After 2.5 cycles a wrapping phase sits near 0.5. The 1e-3 tolerance absorbs the rounding of
    // 25000 float increments.
    EXPECT_NEAR (chorus.phase, 0.5f, 1e-3f);
}
} // namespace
} // namespace nimbra::dsp
