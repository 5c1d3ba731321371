#include "tools/render/OfflineRenderer.h"

#include <algorithm>
#include <cmath>

namespace nimbra::render
{
namespace
{
// The output counts as having fallen silent only after this long below the
// threshold: longer than the longest delay echo (2 s), so a pause between
// echoes does not end the tail.
constexpr double silentHoldSeconds = 2.5;

// Index one past the last sample above the threshold in [from, to), or `from`.
int endOfSound (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    int end = from;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        for (int i = to; i > std::max (from, end); --i)
            if (std::abs (samples[i - 1]) > silenceThreshold)
            {
                end = i;
                break;
            }
    }
    return end;
}
} // namespace

juce::AudioBuffer<float> renderOffline (juce::AudioProcessor& processor, const juce::MidiMessageSequence& sequence,
                                        const RenderSettings& settings, const RenderProgress& progress)
{
    const double rate = settings.sampleRate;
    const int blockSize = std::max (1, settings.blockSize);
    const auto toSample = [rate] (double seconds) { return static_cast<int64_t> (std::llround (std::max (0.0, seconds) * rate)); };

    // Events exactly at the end still fall inside the rendered range.
    const int mainLength = static_cast<int> (toSample (sequence.getEndTime()) + 1);
    const int tailLimit = settings.untilSilent ? static_cast<int> (toSample (processor.getTailLengthSeconds())) : 0;
    const int capacity = mainLength + tailLimit;
    const int holdSamples = static_cast<int> (toSample (silentHoldSeconds));

    // Hosts hand processBlock one buffer for inputs and outputs alike.
    const int bufferChannels = std::max ({ 2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() });
    processor.setPlayConfigDetails (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(), rate, blockSize);
    processor.setNonRealtime (true);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> output (2, capacity);
    output.clear();
    juce::AudioBuffer<float> block (bufferChannels, blockSize);
    juce::MidiBuffer midi;

    if (progress)
        progress (0.0);

    int nextEvent = 0;
    int position = 0;
    int lastSound = mainLength;
    while (position < capacity)
    {
        const int length = std::min (blockSize, capacity - position);
        if (position >= mainLength && position - lastSound >= holdSamples)
            break;

        midi.clear();
        for (; nextEvent < sequence.getNumEvents(); ++nextEvent)
        {
            const auto& message = sequence.getEventPointer (nextEvent)->message;
            const auto at = toSample (message.getTimeStamp());
            if (at >= position + length)
                break;
            if (! message.isMetaEvent() && ! message.isSysEx())
                midi.addEvent (message, static_cast<int> (at - position));
        }

        block.setSize (bufferChannels, length, false, false, true);
        block.clear();
        processor.processBlock (block, midi);
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, position, block, std::min (channel, block.getNumChannels() - 1), 0, length);

        if (position + length > mainLength)
        {
            const int from = std::max (position, mainLength);
            const int soundEnd = endOfSound (output, from, position + length);
            if (soundEnd > from)
                lastSound = soundEnd;
        }
        position += length;
        if (progress)
            progress (static_cast<double> (position) / capacity);
    }
    if (progress)
        progress (1.0);
    processor.releaseResources();

    const int kept = settings.untilSilent ? std::min (position, lastSound) : position;
    output.setSize (2, kept, true, false, true);
    return output;
}
} // namespace nimbra::render
