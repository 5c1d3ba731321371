#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace nimbra::render
{
// Writes a WAV file: 32-bit float, or 16/24-bit integer. The data goes to a
// temporary file beside the target, which replaces the target only once
// complete, so a failed write never leaves a half-written file behind.
juce::Result writeWavFile (const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample,
                           const juce::File& target);

bool isSupportedBitDepth (int bitsPerSample) noexcept;

// Whether a file can be written at `target` (its folder exists, it is no
// folder itself), so a long render can fail before it starts.
juce::Result checkOutputTarget (const juce::File& target);
} // namespace nimbra::render
