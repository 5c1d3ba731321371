#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace nimbra::render
{
// Loudness as a listener judges it: both channels through the K-weighting of
// broadcast loudness meters (a high shelf of about +4 dB above 1.5 kHz and a
// high-pass near 38 Hz), their mean squares summed over a window and given as
// dB in the meters' scale (a full-scale 1 kHz sine in one channel reads
// -3.01). The loudest window of the render counts, so a single drum hit and a
// held chord compare fairly. Silence reads floorDb.
inline constexpr double loudnessWindowSeconds = 0.1;
inline constexpr float loudnessFloorDb = -120.0f;

float loudestKWeightedDb (const juce::AudioBuffer<float>& audio, double sampleRate,
                          double windowSeconds = loudnessWindowSeconds);

// The same measure taken as a render arrives, block after block, holding one
// window of weighted power instead of the whole signal.
class LoudnessMeter
{
public:
    LoudnessMeter (double sampleRate, double windowSeconds = loudnessWindowSeconds);

    // The first two channels of `audio` (one channel counts once), following what came before.
    void add (const juce::AudioBuffer<float>& audio);

    // The loudest window so far; a render shorter than one window counts whole.
    float loudestDb() const;

private:
    struct Biquad
    {
        std::array<double, 3> b {}; // a0 normalised to 1
        std::array<double, 2> a {};
        double z1 = 0.0, z2 = 0.0; // transposed direct form II

        double process (double x);
    };

    void push (double power);

    double sampleRate;
    std::array<Biquad, 2> shelf, rumble; // per channel
    std::vector<double> powers;          // the last window's weighted power, one per sample
    std::size_t next = 0;
    juce::int64 count = 0;
    double windowSum = 0.0, loudest = 0.0;
};
} // namespace nimbra::render
