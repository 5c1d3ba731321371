// The processor under a long, hostile session: every parameter automated densely
// with random values (extremes included), random blocks sizes and random MIDI on
// every channel. The output stays finite and within the clipper's limit, and once
// all notes are off and the release has run out no voice is left sounding.

#include "tests/plugin/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using nimbra::NimbraFlurrProcessor;

constexpr double sampleRate = 48000.0;
constexpr int maxBlock = 256;
constexpr int blockCount = 10000;

// Ends of the travel and their neighbours find more trouble than the middle.
float randomNormalised (std::mt19937& random)
{
    static constexpr float extremes[] = { 0.0f, 1.0f, 1.0e-6f, 0.999999f, 0.5f };
    if (random() % 4 == 0)
        return extremes[random() % std::size (extremes)];
    return std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
}

void addRandomMidi (juce::MidiBuffer& midi, int numSamples, std::mt19937& random)
{
    const int count = static_cast<int> (random() % 6);
    for (int e = 0; e < count; ++e)
    {
        const int channel = 1 + static_cast<int> (random() % 16);
        const int position = static_cast<int> (random() % static_cast<unsigned> (numSamples));
        const int note = static_cast<int> (random() % 128);
        switch (random() % 8)
        {
            case 0: case 1: case 2: midi.addEvent (juce::MidiMessage::noteOn (channel, note, static_cast<juce::uint8> (random() % 128)), position); break;
            case 3: case 4: midi.addEvent (juce::MidiMessage::noteOff (channel, note), position); break;
            case 5: midi.addEvent (juce::MidiMessage::pitchWheel (channel, static_cast<int> (random() % 16384)), position); break;
            case 6: midi.addEvent (juce::MidiMessage::controllerEvent (channel, random() % 2 == 0 ? 1 : 64, static_cast<int> (random() % 128)), position); break;
            default: midi.addEvent (juce::MidiMessage::programChange (channel, note), position); break;
        }
    }
}

// Largest magnitude in the block, or infinity as soon as one sample is not finite.
float worstSample (const juce::AudioBuffer<float>& buffer)
{
    float worst = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float v = buffer.getSample (channel, i);
            if (! std::isfinite (v))
                return INFINITY;
            worst = std::max (worst, std::abs (v));
        }
    return worst;
}

int activeVoices (const NimbraFlurrProcessor& processor)
{
    int active = 0;
    for (const auto& voice : processor.getEngine()->probe().voices)
        active += voice.active ? 1 : 0;
    return active;
}

TEST (ProcessorLoad, DenseAutomationAndRandomMidiStayFiniteAndBoundedAndFreeEveryVoice)
{
    NimbraFlurrProcessor processor;
    processor.prepareToPlay (sampleRate, maxBlock);
    std::mt19937 random (20240611u);
    const auto parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 56);

    juce::AudioBuffer<float> buffer (2, maxBlock);
    juce::MidiBuffer midi;
    for (int block = 0; block < blockCount; ++block)
    {
        const int n = 1 + static_cast<int> (random() % maxBlock);
        buffer.setSize (2, n, false, false, true);

        // Every block moves a handful of parameters; every parameter moves every few blocks.
        for (int k = 0; k < 8; ++k)
            parameters[static_cast<int> (random() % 56)]->setValueNotifyingHost (randomNormalised (random));
        parameters[block % 56]->setValueNotifyingHost (randomNormalised (random));

        midi.clear();
        addRandomMidi (midi, n, random);
        processor.processBlock (buffer, midi);
        const float worst = worstSample (buffer);
        ASSERT_LE (worst, 1.0f) << "block " << block << " of " << n << " samples";
    }

    // All notes off (on a channel nothing else used last), then wait out the release.
    midi.clear();
    midi.addEvent (juce::MidiMessage::allNotesOff (16), 0);
    buffer.setSize (2, maxBlock, false, false, true);
    processor.processBlock (buffer, midi);
    for (const auto& voice : processor.getEngine()->probe().voices)
        EXPECT_FALSE (voice.gate || voice.sustained) << "note " << static_cast<int> (voice.note) << " still held";

    const double releaseSeconds = processor.apvts.getRawParameterValue ("aenv_r")->load() * 0.001;
    const int releaseBlocks = static_cast<int> ((releaseSeconds + 0.5) * sampleRate / maxBlock) + 1;
    midi.clear();
    for (int block = 0; block < releaseBlocks; ++block)
    {
        processor.processBlock (buffer, midi);
        ASSERT_LE (worstSample (buffer), 1.0f) << "release block " << block;
    }
    EXPECT_EQ (activeVoices (processor), 0) << "after " << releaseSeconds << " s of release";
}
} // namespace
