#include "dsp/blocks/HalfbandDecimator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <complex>
#include <numeric>

namespace nimbra::dsp
{
namespace
{
// Magnitude response of the taps at a frequency given as a fraction of the voice rate.
double magnitudeAt (const std::array<float, HalfbandDecimator::numTaps>& taps, double fraction)
{
    std::complex<double> sum;
    for (int n = 0; n < HalfbandDecimator::numTaps; ++n)
        sum += static_cast<double> (taps[static_cast<std::size_t> (n)]) * std::polar (1.0, -2.0 * 3.14159265358979 * fraction * n);
    return std::abs (sum);
}

TEST (HalfbandDecimator, TapsAreASymmetricHalfBandSummingToOne)
{
    const auto taps = HalfbandDecimator::designCoefficients();
    EXPECT_NEAR (std::accumulate (taps.begin(), taps.end(), 0.0), 1.0, 1e-6);
    EXPECT_NEAR (taps[31], 0.5f, 1e-3f);
    for (int n = 0; n < HalfbandDecimator::numTaps; ++n)
    {
        EXPECT_EQ (taps[static_cast<std::size_t> (n)], taps[static_cast<std::size_t> (62 - n)]) << "tap " << n;
        const int offset = n - 31;
        if (offset != 0 && offset % 2 == 0)
            EXPECT_EQ (taps[static_cast<std::size_t> (n)], 0.0f) << "tap " << n;
        else
            EXPECT_NE (taps[static_cast<std::size_t> (n)], 0.0f) << "tap " << n;
    }
}

TEST (HalfbandDecimator, PassesTheAudioBandAndRejectsWhatWouldAlias)
{
    const auto taps = HalfbandDecimator::designCoefficients();
    EXPECT_NEAR (magnitudeAt (taps, 0.1), 1.0, 1e-3);  // 9.6 kHz at a 48 kHz host
    EXPECT_NEAR (magnitudeAt (taps, 0.25), 0.5, 1e-3); // host Nyquist: half-band point
    EXPECT_LT (magnitudeAt (taps, 0.35), 1e-3);        // would fold to 14.4 kHz: -60 dB or more
    EXPECT_LT (magnitudeAt (taps, 0.5), 1e-3);
}

TEST (HalfbandDecimator, ConstantOnePassesAtUnityOnceTheHistoryIsFull)
{
    HalfbandDecimator decimator;
    float out = 0.0f;
    for (int n = 0; n < 40; ++n)
        out = decimator.process (1.0f, 1.0f);
    EXPECT_NEAR (out, 1.0f, 1e-6f);

    decimator.reset();
    EXPECT_EQ (decimator.process (0.0f, 0.0f), 0.0f);
}

TEST (HalfbandDecimator, ChunksGiveTheSameSamplesAsOnePairAtATime)
{
    HalfbandDecimator byChunk, byPair;
    std::array<float, 2 * maxChunkHostSamples> input {};
    std::array<float, maxChunkHostSamples> output {};
    int t = 0;
    for (int n : { 32, 7, 1, 32, 19, 32 })
    {
        for (int k = 0; k < 2 * n; ++k, ++t)
            input[static_cast<std::size_t> (k)] = std::sin (0.37f * static_cast<float> (t)) + (t % 5 == 0 ? 0.5f : 0.0f);
        byChunk.process (input.data(), output.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (output[static_cast<std::size_t> (i)], byPair.process (input[static_cast<std::size_t> (2 * i)], input[static_cast<std::size_t> (2 * i + 1)]))
                << "chunk of " << n << ", sample " << i;
    }
}

// The stereo pair works full chunks of both channels side by side; partial chunks and a
// channel that skips its silence go one channel at a time. Every path gives the bits of
// each channel decimated alone.
TEST (HalfbandDecimator, PairGivesTheSamplesOfEachChannelAlone)
{
    HalfbandDecimator left, right, leftAlone, rightAlone;
    std::array<float, 2 * maxChunkHostSamples> inputLeft {}, inputRight {};
    std::array<float, maxChunkHostSamples> outLeft {}, outRight {}, expectedLeft {}, expectedRight {};
    int t = 0;
    for (int chunk = 0; chunk < 12; ++chunk)
    {
        const int n = chunk % 4 == 3 ? 13 : maxChunkHostSamples;
        const bool rightSilent = chunk >= 4 && chunk < 8; // long enough for its history to clear
        for (int k = 0; k < 2 * n; ++k, ++t)
        {
            inputLeft[static_cast<std::size_t> (k)] = std::sin (0.37f * static_cast<float> (t)) + (t % 5 == 0 ? 0.5f : 0.0f);
            inputRight[static_cast<std::size_t> (k)] = rightSilent ? 0.0f : std::cos (0.11f * static_cast<float> (t));
        }
        HalfbandDecimator::processPair (left, right, inputLeft.data(), inputRight.data(), outLeft.data(), outRight.data(), n);
        leftAlone.process (inputLeft.data(), expectedLeft.data(), n);
        rightAlone.process (inputRight.data(), expectedRight.data(), n);
        for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
        {
            ASSERT_EQ (std::bit_cast<uint32_t> (outLeft[i]), std::bit_cast<uint32_t> (expectedLeft[i])) << "chunk " << chunk << ", sample " << i;
            ASSERT_EQ (std::bit_cast<uint32_t> (outRight[i]), std::bit_cast<uint32_t> (expectedRight[i])) << "chunk " << chunk << ", sample " << i;
        }
        if (chunk == 6)
        {
            EXPECT_TRUE (right.silent()) << "the right channel should be skipping its silence here";
        }
    }
}

TEST (HalfbandDecimator, EvenSamplesMeetOnlyTheCentreTapAndOddSamplesTheRest)
{
    // Tap 62 weighs the newest sample. An impulse sent as the first odd sample is
    // 2k samples old at output k, one sent as the first even sample 2k + 1.
    const auto taps = HalfbandDecimator::designCoefficients();
    HalfbandDecimator oddImpulse, evenImpulse;
    for (int k = 0; k < 32; ++k)
    {
        const float first = k == 0 ? 1.0f : 0.0f;
        EXPECT_EQ (oddImpulse.process (0.0f, first), taps[static_cast<std::size_t> (62 - 2 * k)]) << "output " << k;
        EXPECT_EQ (evenImpulse.process (first, 0.0f), k == 15 ? taps[31] : 0.0f) << "output " << k;
    }
}

} // namespace
} // namespace nimbra::dsp
