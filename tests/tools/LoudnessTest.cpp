#include "tools/render/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nimbra;

namespace
{
juce::AudioBuffer<float> sine (double rate, double hz, double amplitude, double seconds, int channels)
{
    juce::AudioBuffer<float> audio (2, static_cast<int> (seconds * rate));
    audio.clear();
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (channel, i, static_cast<float> (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate)));
    return audio;
}

struct ToneCase
{
    double rate, hz, amplitude;
    int channels;
    float expectedDb;
};

// The meters' calibration: a full-scale 1 kHz sine in one channel reads -3.01 at
// any rate; both channels add 3 dB. Relative to 1 kHz (itself lifted 0.69 dB),
// the shelf's +4 dB puts 10 kHz 3.3 dB higher, and the high-pass (38 Hz, Q 0.5,
// -4 dB at 50 Hz) puts 50 Hz 4.6 dB lower.
TEST (Loudness, KWeightedTonesReadAsTheMetersDo)
{
    const ToneCase cases[] = {
        { 48000.0, 1000.0, 1.0, 1, -3.01f },
        { 44100.0, 1000.0, 1.0, 1, -3.01f },
        { 96000.0, 1000.0, 1.0, 1, -3.01f },
        { 48000.0, 1000.0, 0.5, 2, -6.02f },
        { 48000.0, 10000.0, 1.0, 1, -3.01f + 3.3f },
        { 48000.0, 50.0, 1.0, 1, -3.01f - 4.6f },
    };
    for (const auto& c : cases)
    {
        const auto audio = sine (c.rate, c.hz, c.amplitude, 1.0, c.channels);
        EXPECT_NEAR (render::loudestKWeightedDb (audio, c.rate), c.expectedDb, 0.15f)
            << c.hz << " Hz at " << c.rate << " Hz, amplitude " << c.amplitude << ", " << c.channels << " channel(s)";
    }
}

TEST (Loudness, TheLoudestWindowCountsNotTheAverage)
{
    constexpr double rate = 48000.0;
    const auto tone = sine (rate, 1000.0, 1.0, 0.15, 1);
    juce::AudioBuffer<float> burst (2, static_cast<int> (2.0 * rate));
    burst.clear();
    burst.copyFrom (0, static_cast<int> (1.0 * rate), tone, 0, 0, tone.getNumSamples());

    EXPECT_NEAR (render::loudestKWeightedDb (burst, rate), -3.01f, 0.15f);

    juce::AudioBuffer<float> silence (2, 4800);
    silence.clear();
    EXPECT_EQ (render::loudestKWeightedDb (silence, rate), render::loudnessFloorDb);
    EXPECT_EQ (render::loudestKWeightedDb (juce::AudioBuffer<float> (2, 0), rate), render::loudnessFloorDb);
}
} // namespace
