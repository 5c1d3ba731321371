#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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
} // namespace nimbra::render
