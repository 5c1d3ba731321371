#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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
} // namespace nimbra::render
