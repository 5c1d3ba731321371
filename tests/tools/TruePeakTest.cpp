#include "tools/render/TruePeak.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nimbra;

namespace
{
// A sine at a quarter of the sample rate, sampled at the given phase.
juce::AudioBuffer<float> quarterRateSine (double amplitude, double phase, int length = 4800)
{
    juce::AudioBuffer<float> audio (2, length);
    audio.clear();
    for (int i = 0; i < length; ++i)
        audio.setSample (1, i, static_cast<float> (amplitude * std::sin (juce::MathConstants<double>::halfPi * i + phase)));
    return audio;
}

struct PeakCase
{
    const char* what;
    double amplitude, phase;
    float samplePeakDb, truePeakDb;
};

TEST (TruePeak, FindsThePeaksBetweenTheSamples)
{
    const double pi = juce::MathConstants<double>::pi;
    const PeakCase cases[] = {
        // Samples land on the crests: nothing hides between them.
        { "on the crests", 1.0, pi / 2.0, 0.0f, 0.0f },
        // Samples at +-0.707: the classic 3 dB the sample peak misses.
        { "between the crests", 1.0, pi / 4.0, -3.01f, 0.0f },
        { "between the crests, quieter", 0.5, pi / 4.0, -9.03f, -6.02f },
    };
    for (const auto& c : cases)
    {
        const auto audio = quarterRateSine (c.amplitude, c.phase);
        EXPECT_NEAR (20.0f * std::log10 (audio.getMagnitude (0, audio.getNumSamples())), c.samplePeakDb, 0.01f) << c.what;
        // The short interpolator reads up to about 0.1 dB high this near Nyquist:
        // on the safe side, never low.
        const float truePeak = render::truePeakDb (audio);
        EXPECT_GE (truePeak, c.truePeakDb - 0.01f) << c.what;
        EXPECT_LE (truePeak, c.truePeakDb + 0.15f) << c.what;
    }
}

TEST (TruePeak, SilenceAndEmptyReadTheFloor)
{
    juce::AudioBuffer<float> silence (2, 100);
    silence.clear();
    EXPECT_EQ (render::truePeakDb (silence), render::truePeakFloorDb);
    EXPECT_EQ (render::truePeakDb (juce::AudioBuffer<float> (2, 0)), render::truePeakFloorDb);
}

// One full-scale sample alone still reads 0 dBTP: the sample itself counts, and
// the interpolation near the ends reads zeros beyond them without overrunning.
TEST (TruePeak, LoneSampleAtTheEdges)
{
    for (const int at : { 0, 5, 9 })
    {
        juce::AudioBuffer<float> audio (1, 10);
        audio.clear();
        audio.setSample (0, at, -1.0f);
        EXPECT_NEAR (render::truePeakDb (audio), 0.0f, 1.0e-4f) << "sample " << at;
    }
}
} // namespace
