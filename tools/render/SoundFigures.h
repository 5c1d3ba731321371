#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

namespace nimbra::render
{
// A small fingerprint of a render, to notice an unintended change of the sound
// without storing whole files: the RMS level of every 100 ms window (both
// channels together) and the peak, in dBFS, floored at floorDb. For voicing it
// also carries the loudness (K-weighted, loudest 100 ms) and the true peak;
// the stored-figure comparison does not need those, so reading leaves them at
// the floor when a file lacks them.
struct SoundFigures
{
    static constexpr double windowSeconds = 0.1;
    static constexpr float floorDb = -120.0f;

    double sampleRate = 0.0;
    std::vector<float> windowRmsDb;
    float peakDb = floorDb;
    float loudnessDb = floorDb;
    float truePeakDb = floorDb;
};

SoundFigures measureSoundFigures (const juce::AudioBuffer<float>& audio, double sampleRate);

// Only the RMS windows and the sample peak, which need no memory of what came
// before a window; loudness and true peak stay at the floor.
SoundFigures measureWindowLevels (const juce::AudioBuffer<float>& audio, double sampleRate);

juce::var toJson (const SoundFigures& figures);

// Nothing when the object lacks a field or holds the wrong types.
std::optional<SoundFigures> soundFiguresFromJson (const juce::var& json);
} // namespace nimbra::render
