#include "StubProcessor.h"
#include "tools/render/OfflineRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

using nimbra::render::renderOffline;
using nimbra::render::RenderSettings;

namespace
{
constexpr double rate = 48000.0;

// Stands in for a plug-in: records how it is driven and answers every note-on
// with a ramp from 0.5 down to 0 over rampSamples, so the renderer's timing and
// its tail handling can be checked to the sample.
class RecordingProcessor : public StubProcessor
{
public:
    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        preparedRate = sampleRate;
        preparedBlockSize = maximumBlockSize;
        position = 0;
        rampStart = -1;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        blockSizes.push_back (buffer.getNumSamples());
        auto event = midi.cbegin();
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            for (; event != midi.cend() && (*event).samplePosition <= i; ++event)
            {
                const auto metadata = *event;
                messages.push_back (metadata.getMessage());
                positions.push_back (position + metadata.samplePosition);
                if (metadata.getMessage().isNoteOn())
                    rampStart = position + metadata.samplePosition;
            }
            const float value = rampAt (position + i - rampStart) + (echoDelay > 0 ? rampAt (position + i - rampStart - echoDelay) : 0.0f);
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, -value);
        }
        position += buffer.getNumSamples();
    }
    using StubProcessor::processBlock;

    double getTailLengthSeconds() const override { return tailSeconds; }

    double tailSeconds = 10.0;
    int rampSamples = 24000;
    int echoDelay = 0; // the ramp again this many samples later; 0 for none

    double preparedRate = 0.0;
    int preparedBlockSize = 0;
    std::vector<int> blockSizes;
    std::vector<juce::MidiMessage> messages;
    std::vector<int64_t> positions;

private:
    float rampAt (int64_t age) const
    {
        return rampStart >= 0 && age >= 0 && age < rampSamples ? 0.5f * (1.0f - static_cast<float> (age) / rampSamples) : 0.0f;
    }

    int64_t position = 0;
    int64_t rampStart = -1;
};

juce::MidiMessage atSample (juce::MidiMessage message, int sample)
{
    message.setTimeStamp (sample / rate);
    return message;
}

// Notes on both sides of block boundaries, a controller, and an end-of-track
// event that only sets the length (0.1 s).
juce::MidiMessageSequence boundarySequence()
{
    juce::MidiMessageSequence sequence;
    sequence.addEvent (atSample (juce::MidiMessage::noteOn (1, 60, 0.5f), 0));
    sequence.addEvent (atSample (juce::MidiMessage::controllerEvent (1, 1, 64), 100));
    sequence.addEvent (atSample (juce::MidiMessage::noteOn (1, 62, 0.5f), 255));
    sequence.addEvent (atSample (juce::MidiMessage::noteOff (1, 60), 256));
    sequence.addEvent (atSample (juce::MidiMessage::noteOff (1, 62), 1000));
    sequence.addEvent (atSample (juce::MidiMessage::endOfTrack(), 4800));
    return sequence;
}

TEST (OfflineRenderer, DrivesTheProcessorLikeAHost)
{
    RecordingProcessor processor;
    const auto audio = renderOffline (processor, boundarySequence(), RenderSettings { rate, 256, false });

    EXPECT_EQ (processor.preparedRate, rate);
    EXPECT_EQ (processor.preparedBlockSize, 256);

    // Events at their exact samples; the end-of-track meta event is not sent.
    EXPECT_EQ (processor.positions, (std::vector<int64_t> { 0, 100, 255, 256, 1000 }));
    ASSERT_EQ (processor.messages.size(), 5u);
    EXPECT_TRUE (processor.messages[1].isController());

    // 4801 samples: full blocks and one short last block.
    ASSERT_EQ (audio.getNumSamples(), 4801);
    EXPECT_EQ (audio.getNumChannels(), 2);
    const std::vector<int> expectedBlocks { 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256,
                                            256, 256, 256, 256, 193 };
    EXPECT_EQ (processor.blockSizes, expectedBlocks);

    // The output is the processor's, sample for sample: the second note-on restarts the ramp.
    EXPECT_FLOAT_EQ (audio.getSample (0, 0), 0.5f);
    EXPECT_FLOAT_EQ (audio.getSample (0, 255), 0.5f);
    EXPECT_FLOAT_EQ (audio.getSample (1, 255), -0.5f);
    EXPECT_FLOAT_EQ (audio.getSample (0, 256), 0.5f * (1.0f - 1.0f / 24000.0f));
}

struct TailCase
{
    const char* name;
    bool untilSilent;
    double tailSeconds;
    int echoDelay;
    int expectedLength;
};

class OfflineRendererTail : public ::testing::TestWithParam<TailCase>
{
};

TEST_P (OfflineRendererTail, StopsWhenSilentWithinTheProcessorsTail)
{
    const auto& row = GetParam();
    RecordingProcessor processor;
    processor.tailSeconds = row.tailSeconds;
    processor.echoDelay = row.echoDelay;

    // The last note-on (sample 255) rings for 24000 samples; the sequence ends at 4800.
    const auto audio = renderOffline (processor, boundarySequence(), RenderSettings { rate, 256, row.untilSilent });
    EXPECT_EQ (audio.getNumSamples(), row.expectedLength) << row.name;
}

INSTANTIATE_TEST_SUITE_P (
    Table, OfflineRendererTail,
    ::testing::Values (
        // The ramp falls to -80 dBFS after 23995.2 samples: the last loud sample is 24250.
        TailCase { "untilSilent", true, 10.0, 0, 24251 },
        TailCase { "boundedByTail", true, 0.25, 0, 4801 + 12000 },
        TailCase { "noTailAsked", false, 10.0, 0, 4801 },
        TailCase { "zeroTail", true, 0.0, 0, 4801 },
        // Silent for 12004 samples (less than the 2.5 s hold), then the echo: held-back
        // silence is kept once sound follows it, up to the echo's last loud sample.
        TailCase { "soundAfterASilentGap", true, 10.0, 36000, 36255 + 23996 },
        TailCase { "echoBeyondTheHold", true, 10.0, 150000, 24251 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
