/*
 * Tests Chorus, which processes one stereo sample pair at a time in place from mix, rate and
 * depth, and exposes phase and left.writeIndex. At a 10 kHz rate, impulse responses turn delay
 * times into sample counts. At depth 0 both sides hear 7 ms. At the sine peak with full depth, the
 * left side hears 17 ms and the right 7 ms. At full mix, the output is dry plus wet over 1.5.
 */
#include "dsp/Chorus.h"

#include <gtest/gtest.h>

#include <vector>

namespace nimbra::dsp
{
namespace
{
// So 7 ms is 70 samples, and 17 ms is 170.
constexpr float sampleRate = 10000.0f; // 1 ms = 10 samples

struct Output
{
    std::vector<float> left, right;
};

// Impulse on both channels at sample 0, then silence.
Output impulseResponse (Chorus& chorus, int length, float mix, float rate, float depth)
{
    Output out;
    for (int n = 0; n < length; ++n)
    {
        // process writes its result back into l and r, so they are stored as the output.
        float l = n == 0 ? 1.0f : 0.0f, r = l;
        chorus.process (l, r, mix, rate, depth);
        out.left.push_back (l);
        out.right.push_back (r);
    }
    return out;
}

// Starts at 1 to skip the dry impulse. A wet echo of 1/1.5 ≈ 0.67 is above 0.5; -1 means none was
// found.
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
    const float inputs[] = { 0.1234567f, -0.987654f, 1.0e-30f, 3.0f };
    for (float x : inputs)
    {
        float l = x, r = -x;
        // A mix of 0.0001 already counts as off. Output must equal input bit for bit, and phase
        // and write index must not move.
        chorus.process (l, r, 0.0001f, 5.0f, 1.0f);
        EXPECT_EQ (l, x);
        EXPECT_EQ (r, -x);
    }
    EXPECT_EQ (chorus.phase, 0.3f);
    EXPECT_EQ (chorus.left.writeIndex, 0u);
}

TEST (Chorus, DepthZeroDelaysBothSidesBySevenMilliseconds)
{
    Chorus chorus (sampleRate);
    const auto out = impulseResponse (chorus, 400, 1.0f, 3.0f, 0.0f);
    // Read at 70 samples after pushing: heard 69 samples later, at wet share 1 / 1.5.
    EXPECT_EQ (firstEcho (out.left), 69);
    EXPECT_EQ (firstEcho (out.right), 69);
    EXPECT_NEAR (out.left[69], 1.0f / 1.5f, 1e-6f);
    // The dry impulse is scaled by 1/1.5 as well.
    EXPECT_NEAR (out.left[0], 1.0f / 1.5f, 1e-6f);
}

TEST (Chorus, FullDepthAtTheSinePeakSplitsSeventeenAndSevenMilliseconds)
{
    Chorus chorus (sampleRate);
    // Rate 0 holds the phase at 0.25, the sine's peak. The left side reads 170 samples back (echo
    // at 169), the right 70 (echo at 69).
    chorus.phase = 0.25f; // s = 1, held there by rate 0
    const auto out = impulseResponse (chorus, 400, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ (firstEcho (out.left), 169);
    EXPECT_EQ (firstEcho (out.right), 69);
}

TEST (Chorus, FullMixOfASettledConstantIsTwiceTheInputOverOnePointFive)
{
    Chorus chorus (sampleRate);
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < 1000; ++n)
    {
        l = 0.4f;
        r = -0.2f;
        chorus.process (l, r, 1.0f, 0.6f, 0.5f);
    }
    // Once settled, dry and wet both equal the input, so the output is 2x / 1.5.
    EXPECT_NEAR (l, (0.4f + 0.4f) / 1.5f, 1e-6f);
    EXPECT_NEAR (r, (-0.2f - 0.2f) / 1.5f, 1e-6f);
}

TEST (Chorus, PhaseWrapsAtOneCycle)
{
    Chorus chorus (sampleRate);
    float l = 0.0f, r = 0.0f;
    // 25000 samples at 10 kHz and 1 Hz make 2.5 cycles; without the wrap, phase would reach 2.5
    // instead of 0.5.
    for (int n = 0; n < 25000; ++n) // 2.5 cycles at 1 Hz
        chorus.process (l, r, 0.5f, 1.0f, 0.5f);
    EXPECT_NEAR (chorus.phase, 0.5f, 1e-3f);
}
} // namespace
} // namespace nimbra::dsp
