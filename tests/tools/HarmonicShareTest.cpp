/*
 * Checks render::harmonicShare on synthetic stereo tones: it should report the fraction of a
 * stretch's power that lies on harmonics of a given fundamental. Each case builds equal-amplitude
 * sines, measures a time range in seconds with a tolerance of 0.03, and compares the result with
 * the share the case expects.
 */
#include "tools/render/HarmonicShare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

using namespace nimbra;

namespace
{
constexpr double rate = 48000.0;

// Equal-amplitude sines at the given frequencies, the same on both channels.
juce::AudioBuffer<float> tones (std::initializer_list<double> frequencies, double seconds = 1.0)
{
    // One second at 48 kHz gives 48000 samples per channel; a fractional length is truncated by
    // the cast.
    juce::AudioBuffer<float> audio (2, static_cast<int> (seconds * rate));
    audio.clear();
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        double x = 0.0;
        for (const double hz : frequencies)
            x += 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
        audio.setSample (0, i, static_cast<float> (x));
        audio.setSample (1, i, static_cast<float> (x));
    }
    return audio;
}

struct ShareCase
{
    const char* what;
    std::initializer_list<double> frequencies;
    double fundamentalHz;
    double expected;
};

TEST (HarmonicShare, CountsThePowerOnTheNotesHarmonics)
{
    // 224 Hz lies 1.8% above 220 and counts at tolerance 0.03, while 233.1 Hz lies 6% above and
    // does not; 110 Hz sits below the note, so it is no harmonic.
    const ShareCase cases[] = {
        { "the note and its overtones", { 220.0, 440.0, 660.0 }, 220.0, 1.0 },
        { "a semitone sharp", { 233.1 }, 220.0, 0.0 },
        { "an octave below the note", { 110.0 }, 220.0, 0.0 },
        { "the note and an equal stranger", { 220.0, 300.0 }, 220.0, 0.5 },
        { "within the tolerance", { 224.0 }, 220.0, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (render::harmonicShare (tones (c.frequencies), rate, c.fundamentalHz, 0.03, { 0.0, 1.0 }), c.expected, 0.02)
            << c.what;
}

TEST (HarmonicShare, MeasuresOnlyTheStretchAsked)
{
    // A second of the note, then a second a semitone sharp.
    auto audio = tones ({ 220.0 }, 2.0);
    const auto sharp = tones ({ 233.1 });
    // Overwrites samples 48000 to 95999, the whole second second, on each channel in turn.
    audio.copyFrom (0, 48000, sharp, 0, 0, 48000);
    audio.copyFrom (1, 48000, sharp, 1, 0, 48000);

    EXPECT_GT (render::harmonicShare (audio, rate, 220.0, 0.03, { 0.0, 1.0 }), 0.98);
    EXPECT_LT (render::harmonicShare (audio, rate, 220.0, 0.03, { 1.0, 2.0 }), 0.02);
    // A stretch of zero length, and one wholly past the two-second audio, both give exactly 0.
    EXPECT_EQ (render::harmonicShare (audio, rate, 220.0, 0.03, { 1.5, 1.5 }), 0.0);
    EXPECT_EQ (render::harmonicShare (audio, rate, 220.0, 0.03, { 3.0, 4.0 }), 0.0);
}
} // namespace
