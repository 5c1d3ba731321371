/*
 * Plays a seconds-timed MIDI sequence through an audio processor block by block and streams the
 * stereo output to a sink. Output up to the sequence's end goes out at once. Output after it waits
 * in a held buffer and is flushed up to each new sound above silenceThreshold, until capacity is
 * reached or holdSamples of silence are held. Each return after prepareToPlay releases the
 * processor. renderOffline collects the same stream into one buffer.
 */
#include "tools/render/OfflineRenderer.h"

#include "tools/render/InOrderMidiBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace nimbra::render
{
namespace
{
// The output counts as having fallen silent only after this long below the
// threshold: longer than the longest delay echo (2 s), so a pause between
// echoes does not end the tail.
constexpr double silentHoldSeconds = 2.5;

// Far above any length a file can hold, far below what overflows when added.
constexpr std::int64_t sampleCountCeiling = std::int64_t { 1 } << 60;

// Negative seconds and NaN give 0, since std::max keeps its first argument when the comparison
// fails. Values at or past the ceiling, infinity included, give the ceiling. Example: 1.5 s at
// 48000 Hz gives 72000.
std::int64_t samplesAt (double seconds, double rate)
{
    const double samples = std::max (0.0, seconds) * rate;
    return samples < static_cast<double> (sampleCountCeiling) ? static_cast<std::int64_t> (std::llround (samples))
                                                              : sampleCountCeiling;
}

// Index one past the last sample above the threshold in [from, to), or `from`.
int endOfSound (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    int end = from;
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        // Each channel is scanned back only down to the end found so far. Example: channel 0
        // sounds last at index 9, so end becomes 10, and channel 1 is checked only from to - 1
        // down to index 10.
        for (int i = to; i > std::max (from, end); --i)
            if (std::abs (samples[i - 1]) > silenceThreshold)
            {
                end = i;
                break;
            }
    }
    return end;
}

// The first two channels of `buffer` from `start`, without copying.
juce::AudioBuffer<float> stereoPart (juce::AudioBuffer<float>& buffer, int start, int length)
{
    return { buffer.getArrayOfWritePointers(), 2, start, length };
}
} // namespace

// Example: a sequence ending at 2 s at 48000 Hz gives 96001 samples, plus 240000 for a 5 s tail
// when untilSilent. Each term is capped at 2^60.
std::int64_t longestRenderLength (const juce::AudioProcessor& processor, const juce::MidiMessageSequence& sequence,
                                  const RenderSettings& settings)
{
    const auto tail = settings.untilSilent ? samplesAt (processor.getTailLengthSeconds(), settings.sampleRate) : 0;
    return samplesAt (sequence.getEndTime(), settings.sampleRate) + 1 + tail;
}

bool renderOfflineTo (juce::AudioProcessor& processor, const juce::MidiMessageSequence& sequence,
                      const RenderSettings& settings, const RenderSink& sink, const RenderProgress& progress)
{
    const double rate = settings.sampleRate;
    const int blockSize = std::max (1, settings.blockSize);

    // When untilSilent is false this equals the capacity, so every block goes straight to the sink
    // and the held buffer stays empty.
    const std::int64_t mainLength = samplesAt (sequence.getEndTime(), rate) + 1;
    const std::int64_t capacity = longestRenderLength (processor, sequence, settings);
    const std::int64_t holdSamples = samplesAt (silentHoldSeconds, rate);

    // Hosts hand processBlock one buffer for inputs and outputs alike.
    const int bufferChannels = std::max ({ 2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() });
    processor.setPlayConfigDetails (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(), rate, blockSize);
    processor.setNonRealtime (true);
    processor.prepareToPlay (rate, blockSize);

    // At least two channels, so stereoPart can read channels 0 and 1 even from a mono processor.
    juce::AudioBuffer<float> block (bufferChannels, blockSize);
    InOrderMidiBuffer midi;

    // Output after the sequence's end, from the last sound on: sent once sound
    // follows, dropped if the render ends first. Rendering stops once it holds
    // holdSamples, so it never needs more than that and one block.
    const auto heldCapacity = std::min (holdSamples, capacity - mainLength) + blockSize;
    // The loop goes on only while heldCount is below holdSamples, and each pass adds at most one
    // block, so heldCount stays within this size.
    juce::AudioBuffer<float> held (2, settings.untilSilent ? static_cast<int> (heldCapacity) : 0);
    int heldCount = 0;

    const auto finish = [&processor] (bool completed)
    {
        processor.releaseResources();
        return completed;
    };

    if (progress)
        progress (0.0);

    int nextEvent = 0;
    std::int64_t position = 0;
    while (position < capacity)
    {
        const int length = static_cast<int> (std::min<std::int64_t> (blockSize, capacity - position));
        // Checked before processing: once past the main part with holdSamples of silence held, the
        // render ends and that silence is dropped.
        if (position >= mainLength && heldCount >= holdSamples)
            break;

        midi.clear();
        for (; nextEvent < sequence.getNumEvents(); ++nextEvent)
        {
            const auto& message = sequence.getEventPointer (nextEvent)->message;
            const auto at = samplesAt (message.getTimeStamp(), rate);
            // Events at or past this block's end wait for a later block. nextEvent carries over
            // between blocks, so each event is read once.
            if (at >= position + length)
                break;
            // Meta events and SysEx never reach the processor; end-of-track counts only through
            // getEndTime.
            if (! message.isMetaEvent() && ! message.isSysEx())
                midi.add (message, static_cast<int> (std::max<std::int64_t> (0, at - position)));
        }

        block.setSize (bufferChannels, length, false, false, true);
        block.clear();
        processor.processBlock (block, midi.events());

        // Example: mainLength 1000, position 768 and length 256 give mainPart 232; the other 24
        // samples are held.
        const int mainPart = static_cast<int> (std::clamp<std::int64_t> (mainLength - position, 0, length));
        if (mainPart > 0 && ! sink (stereoPart (block, 0, mainPart)))
            return finish (false);
        if (mainPart < length)
        {
            const int added = length - mainPart;
            for (int channel = 0; channel < 2; ++channel)
                held.copyFrom (channel, heldCount, block, channel, mainPart, added);
            heldCount += added;

            // Only the new samples are searched; the older held ones were already found silent.
            const int soundEnd = endOfSound (held, heldCount - added, heldCount);
            if (soundEnd > heldCount - added)
            {
                // The held silence before the new sound is sent with it, up to the sound's last
                // loud sample.
                if (! sink (stereoPart (held, 0, soundEnd)))
                    return finish (false);
                // The silent rest moves to the front; the two ranges may overlap, hence memmove.
                heldCount -= soundEnd;
                for (int channel = 0; channel < 2; ++channel)
                    std::memmove (held.getWritePointer (channel), held.getReadPointer (channel, soundEnd),
                                  sizeof (float) * static_cast<size_t> (heldCount));
            }
        }

        position += length;
        if (progress)
            progress (static_cast<double> (position) / static_cast<double> (capacity));
    }
    if (progress)
        progress (1.0);
    return finish (true);
}

// Capped at the int maximum, as AudioBuffer counts samples in int. The sink copies what fits and
// returns false on a block that does not fit whole, which stops the render; the buffer is then
// trimmed to what was written.
juce::AudioBuffer<float> renderOffline (juce::AudioProcessor& processor, const juce::MidiMessageSequence& sequence,
                                        const RenderSettings& settings, const RenderProgress& progress)
{
    const auto longest = std::min<std::int64_t> (longestRenderLength (processor, sequence, settings),
                                                 std::numeric_limits<int>::max());
    juce::AudioBuffer<float> output (2, static_cast<int> (longest));
    int written = 0;
    renderOfflineTo (
        processor, sequence, settings,
        [&output, &written] (const juce::AudioBuffer<float>& stereo)
        {
            const int count = std::min (stereo.getNumSamples(), output.getNumSamples() - written);
            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, written, stereo, channel, 0, count);
            written += count;
            return count == stereo.getNumSamples();
        },
        progress);
    output.setSize (2, written, true, false, true);
    return output;
}
} // namespace nimbra::render
