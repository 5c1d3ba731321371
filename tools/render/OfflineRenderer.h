#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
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

// Receives the output as it is rendered, in order: a stereo buffer holding only
// the new samples, valid during the call. Returning false stops the render.
using RenderSink = std::function<bool (const juce::AudioBuffer<float>& stereo)>;

// The most samples a render can give: the sequence's end time plus one sample
// (an event at the very end still sounds) plus, when untilSilent, the
// processor's tail. However long a sequence says it is, the count stays far
// from overflowing, so callers can compare it with what they can hold.
std::int64_t longestRenderLength (const juce::AudioProcessor& processor, const juce::MidiMessageSequence& sequence,
                                  const RenderSettings& settings);

// Plays a sequence timed in seconds through a processor as a host would:
// prepareToPlay, then processBlock block by block with every channel message at
// its sample position (meta events only set the length), handing the output to
// `sink` as it goes. Memory stays the same however long the render: only the
// output after the sequence's end is held back (up to a few seconds), until
// sound follows it or the tail is cut off. Time grows with the samples and the
// events, however many events share a sample. False when the sink stopped it.
bool renderOfflineTo (juce::AudioProcessor& processor, const juce::MidiMessageSequence& sequence,
                      const RenderSettings& settings, const RenderSink& sink, const RenderProgress& progress = {});

// The same render collected in memory, for short renders (tests, benchmarks).
juce::AudioBuffer<float> renderOffline (juce::AudioProcessor& processor, const juce::MidiMessageSequence& sequence,
                                        const RenderSettings& settings, const RenderProgress& progress = {});

// Below this magnitude (-80 dBFS) the output counts as silent.
inline constexpr float silenceThreshold = 1.0e-4f;
} // namespace nimbra::render
