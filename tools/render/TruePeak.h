#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace nimbra::render
{
// The highest magnitude of the signal between the samples as well as on them:
// every channel interpolated at four times its rate with a windowed-sinc
// filter, in dB relative to full scale (dBTP). A converter or a lossy encoder
// reconstructs these inter-sample peaks, so a render can clip downstream
// although no sample exceeds 1. Silence reads floorDb.
inline constexpr int truePeakOversampling = 4;
inline constexpr float truePeakFloorDb = -120.0f;

float truePeakDb (const juce::AudioBuffer<float>& audio);

// The same measure taken as a render arrives, block after block: each point
// between two samples is read once the samples it needs have come; the points
// near the end are read against silence, as for a whole signal.
class TruePeakMeter
{
public:
    static constexpr int halfTaps = 8; // taps on each side of an interpolated point

    // The first two channels of `audio`, following what came before.
    void add (const juce::AudioBuffer<float>& audio);

    // The highest magnitude so far, the end of the signal included.
    float peakDb() const;

private:
    struct Channel
    {
        std::array<float, 2 * halfTaps> recent {}; // the last samples, oldest first; silence before the start
        juce::int64 pushed = 0;
        float peak = 0.0f;

        void push (float sample);
    };

    std::array<Channel, 2> channels;
};
} // namespace nimbra::render
