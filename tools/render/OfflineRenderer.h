#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace nimbra::render
{
struct RenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 256;

    // Carry on after the sequence's end until the output falls silent, for at most
    // the processor's tail length; the silent end is then cut off.
    bool untilSilent = false;
};

// Fraction done: 0 once the processor is prepared, then after every block, and
// 1 when the last block is done, before the processor is released (so a
// caller can time the processing alone).
using RenderProgress = std::function<void (double)>;

// Plays a sequence timed in seconds through a processor as a host would:
// prepareToPlay, then processBlock block by block with every channel message at
// its sample position (meta events only set the length). Returns the stereo
// output, as long as the sequence's end time (plus the tail, if asked for).
juce::AudioBuffer<float> renderOffline (juce::AudioProcessor& processor, const juce::MidiMessageSequence& sequence,
                                        const RenderSettings& settings, const RenderProgress& progress = {});

// Below this magnitude (-80 dBFS) the output counts as silent.
inline constexpr float silenceThreshold = 1.0e-4f;
} // namespace nimbra::render
