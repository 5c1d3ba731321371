#pragma once

#include "tools/render/Loudness.h"
#include "tools/render/SoundFigures.h"
#include "tools/render/TruePeak.h"

namespace nimbra::render
{
// Measures the sound figures of a render as it arrives, holding one window of
// audio at a time instead of the whole render: the figures equal
// measureSoundFigures over the whole signal (each full window is measured
// alone, the peak is the loudest window's; loudness and true peak are metered
// across the windows).
class SoundFiguresAccumulator
{
public:
    explicit SoundFiguresAccumulator (double sampleRate);

    // The first two channels of `audio`, following what came before.
    void add (const juce::AudioBuffer<float>& audio);

    // The figures so far, the last partial window included.
    SoundFigures finish() const;

private:
    double sampleRate;
    juce::AudioBuffer<float> window;
    int filled = 0;
    SoundFigures figures;
    LoudnessMeter loudness;
    TruePeakMeter truePeak;
};
} // namespace nimbra::render
