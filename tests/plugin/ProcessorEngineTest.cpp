/*
 * Checks how NimbraFlurrProcessor drives its engine: which output channels receive sound, which
 * sample rates leave no engine at all, and what prepareToPlay and reset each do to the smoothers,
 * the LFO phase and the voice seeds. Each test prepares a processor and sends a chord from chordAt
 * in the first block only. Later blocks get empty MIDI and so render only the held notes. Engine
 * state is read through getEngine()->probe(), and the pointer must be read again after each
 * prepareToPlay.
 */
#include "tests/plugin/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nimbra
{
namespace
{
using rig::peakOf;
using rig::setPlain;

constexpr double sampleRate = 48000.0;

// Puts every note on MIDI channel 1 at the same sample offset, each at full velocity 1.0f.
juce::MidiBuffer chordAt (int position, std::initializer_list<int> notes)
{
    juce::MidiBuffer midi;
    for (int note : notes)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), position);
    return midi;
}

// Every channel is refilled with 0.7 before each block, so channels 2 and 3 can only peak at
// exactly 0 if processBlock overwrites them rather than leaving them alone.
TEST (ProcessorEngine, FourChannelBufferGetsSoundOnTheFirstTwoOnly)
{
    NimbraFlurrProcessor p;
    p.prepareToPlay (sampleRate, 512);
    juce::AudioBuffer<float> buffer (4, 512);
    auto midi = chordAt (0, { 60, 64, 67 });
    float peaks[4] {};
    for (int block = 0; block < 8; ++block)
    {
        for (int channel = 0; channel < 4; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.7f, buffer.getNumSamples());
        p.processBlock (buffer, midi);
        // The chord is started once. No note-off is ever sent, so the remaining seven blocks
        // render the held notes.
        midi.clear();
        for (int channel = 0; channel < 4; ++channel)
            peaks[channel] = std::max (peaks[channel], peakOf (buffer, channel));
    }
    EXPECT_GT (peaks[0], 0.01f);
    EXPECT_GT (peaks[1], 0.01f);
    EXPECT_EQ (peaks[2], 0.0f);
    EXPECT_EQ (peaks[3], 0.0f);
}

// Zero, negative, NaN and absurdly high rates each leave getEngine null. A sample of 0.5 is
// planted in the buffer and a note is sent, so a peak of exactly 0 shows the buffer is cleared
// even when there is no engine to render.
TEST (ProcessorEngine, UnusableRatesLeaveNoEngineAndSilence)
{
    NimbraFlurrProcessor p;
    for (double bad : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), 1.0e12 })
    {
        p.prepareToPlay (bad, 512);
        EXPECT_EQ (p.getEngine(), nullptr) << bad;
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        buffer.setSample (0, 3, 0.5f);
        auto midi = chordAt (0, { 60 });
        p.processBlock (buffer, midi);
        p.reset();
        EXPECT_EQ (peakOf (buffer, 0), 0.0f) << bad;
    }
    // After the refused rates, the same instance still builds an engine from a usable rate, and
    // the probe reports that rate as a float.
    p.prepareToPlay (44100.0, 512);
    ASSERT_NE (p.getEngine(), nullptr);
    EXPECT_EQ (p.getEngine()->probe().sampleRate, 44100.0f);
}

TEST (ProcessorEngine, PreparationPrimesFromDefaultsAndRestartsTheEngine)
{
    NimbraFlurrProcessor p;
    // The parameters are set before preparation, so the new engine's smoothers start from the
    // built-in defaults and only target these values.
    setPlain (p, "dl_time", 2000.0f);
    setPlain (p, "master", -12.0f);
    p.prepareToPlay (sampleRate, 512);
    const auto* engine = p.getEngine();
    ASSERT_NE (engine, nullptr);
    const auto& delayTime = engine->probe().smoothers[dsp::SynthEngine::DelayTimeSamples];
    // 0.375 s at 48000 Hz is 18000 samples, while the 2000 ms parameter gives a target of 96000
    // samples. The master gain also starts at 1.0 despite the -12 setting.
    EXPECT_FLOAT_EQ (delayTime.current, 0.375f * 48000.0f);  // the built-in default
    EXPECT_FLOAT_EQ (delayTime.target, 2.0f * 48000.0f);     // the parameter
    EXPECT_FLOAT_EQ (engine->probe().smoothers[dsp::SynthEngine::MasterGain].current, 1.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    auto midi = chordAt (0, { 48, 55, 60 });
    // Twenty blocks of 512 samples are 10240 samples, about 0.21 s. That is long enough for the
    // delay smoother to move off its start and for the LFO phase to advance.
    for (int block = 0; block < 20; ++block)
    {
        p.processBlock (buffer, midi);
        midi.clear();
    }
    EXPECT_GT (delayTime.current, 0.375f * 48000.0f);
    // An ASSERT, because the later check that a reset keeps the phase means nothing if the phase
    // never moved.
    ASSERT_NE (engine->probe().lfo.phase, 0.0f);

    // A reset keeps the engine and its LFO but silences it and snaps the values.
    p.reset();
    EXPECT_EQ (p.getEngine(), engine);
    EXPECT_EQ (delayTime.current, delayTime.target);
    EXPECT_NE (engine->probe().lfo.phase, 0.0f);
    // The MIDI buffer is empty here, so an output peak of exactly 0 shows that the reset left no
    // voice sounding.
    p.processBlock (buffer, midi);
    EXPECT_EQ (peakOf (buffer, 0), 0.0f);

    // A new preparation starts over: fresh seeds, LFO at zero, values from the defaults.
    p.prepareToPlay (sampleRate, 512);
    // A new preparation may build a new engine, so the pointer is fetched again before probing.
    engine = p.getEngine();
    EXPECT_EQ (engine->probe().lfo.phase, 0.0f);
    EXPECT_EQ (engine->probe().voices[3].rng.state, dsp::Voice::initialSeed (3));
    EXPECT_FLOAT_EQ (engine->probe().smoothers[dsp::SynthEngine::DelayTimeSamples].current, 0.375f * 48000.0f);
}
} // namespace
} // namespace nimbra
