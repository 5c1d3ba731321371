#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace nimbra::render
{
// How much of a stretch of audio is the played note: the share of its power
// (both channels mixed) that lies within ± tolerance (a fraction, 0.03 for 3 %)
// of a whole multiple of fundamentalHz, from 0 (none) to 1 (all). Vibrato or
// a pitch sweep wider than the tolerance, noise and inharmonic partials all
// lower it. Measured on a Hann-windowed spectrum of [startSeconds, endSeconds);
// 0 when the stretch is silent or empty.
struct SpectrumStretch
{
    double startSeconds = 0.0;
    double endSeconds = 0.0;
};

double harmonicShare (const juce::AudioBuffer<float>& audio, double sampleRate, double fundamentalHz, double tolerance,
                      SpectrumStretch stretch);
} // namespace nimbra::render
