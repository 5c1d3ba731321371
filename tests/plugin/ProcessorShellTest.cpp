/*
 * Checks the processor's host-facing surface: its identity answers, bus layouts, tail length,
 * silence before preparation and for mono buffers, the program name taken from the current preset
 * key, and the dirty flag set by edits after a preset. The dirty-flag tests write through
 * parameterChanges.set with a ChangeOrigin or through setPlain. They then pump the JUCE message
 * loop with runDispatchLoopUntil, because onPresetStateChanged is delivered asynchronously and
 * only after dispatch. The callback must fire once per clean-to-dirty transition, and never after
 * the processor is gone.
 */
#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/ProcessorRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using nimbra::NimbraFlurrProcessor;
using Layout = juce::AudioProcessor::BusesLayout;

using nimbra::rig::setPlain;

// The expected shape is a MIDI-in instrument with no input bus, one stereo bus named "Output" and
// a single program.
TEST (ProcessorShell, IdentityAndHostAnswers)
{
    NimbraFlurrProcessor p;
    EXPECT_EQ (p.getName(), "Nimbra Flurr");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Vizi Classic"); // hosts list a nameless program as faulty
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBusCount (true), 0);
}

// The program name is whatever follows the first '/' of the preset key. An empty key, or an empty
// remainder after the slash, gives "Init". A key without a slash is shown unchanged.
TEST (ProcessorShell, TheProgramIsNamedLikeTheCurrentPresetInThePresetBar)
{
    NimbraFlurrProcessor p;
    const struct
    {
        const char* key;
        const char* name;
    } cases[] {
        { "factory/Vizi Classic", "Vizi Classic" },
        { "user/Dusk / Dawn", "Dusk / Dawn" }, // only the first slash ends the prefix
        { "", "Init" },                         // no home preset, or a state without a key
        { "user/", "Init" },
        { "Unprefixed", "Unprefixed" },
    };
    for (const auto& c : cases)
    {
        p.currentPreset.setCurrentPresetKey (c.key);
        EXPECT_EQ (p.getProgramName (0), c.name) << c.key;
    }
}

// A layout is accepted only with exactly stereo out and no enabled input. A disabled input bus is
// tolerated.
TEST (ProcessorShell, OnlyStereoOutWithoutInputIsAccepted)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    const auto disabled = juce::AudioChannelSet::disabled();
    struct Case
    {
        const char* what;
        juce::Array<juce::AudioChannelSet> inputs, outputs;
        bool accepted;
    };
    const Case cases[] = {
        { "stereo out", {}, { stereo }, true },
        { "stereo out, disabled input", { disabled }, { stereo }, true },
        { "stereo input enabled", { stereo }, { stereo }, false },
        { "mono out", {}, { mono }, false },
        { "5.1 out", {}, { juce::AudioChannelSet::create5point1() }, false },
        { "no output", {}, { disabled }, false },
    };
    NimbraFlurrProcessor p;
    for (const auto& c : cases)
    {
        Layout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;
        // Both host queries are checked, so a layout that one accepts and the other refuses fails.
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.accepted) << c.what;
        EXPECT_EQ (p.canApplyBusesLayout (layout), c.accepted) << c.what;
    }
}

// Both parameters feed the tail. Raising the delay time to 2 s and the reverb decay to 20 s
// lengthens it from the default 5.5 s to 36 s.
TEST (ProcessorShell, TailFollowsDelayTimeAndReverbDecay)
{
    NimbraFlurrProcessor p;
    EXPECT_NEAR (p.getTailLengthSeconds(), 5.5, 1e-4);
    setPlain (p, "dl_time", 2000.0f);
    setPlain (p, "rv_decay", 20.0f);
    EXPECT_NEAR (p.getTailLengthSeconds(), 36.0, 1e-3);
}

// The stereo buffer is prefilled with 0.5, so a zero peak shows that an unprepared processor
// clears the buffer rather than passing it through.
TEST (ProcessorShell, SilentBeforePreparationAndForMonoBuffers)
{
    NimbraFlurrProcessor p;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

    juce::AudioBuffer<float> stereo (2, 256);
    stereo.applyGain (0.0f);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (stereo.getWritePointer (ch), 0.5f, 256);
    p.processBlock (stereo, midi);
    EXPECT_EQ (stereo.getMagnitude (0, 256), 0.0f);

    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> mono (1, 256);
    juce::FloatVectorOperations::fill (mono.getWritePointer (0), 0.5f, 256);
    // The note-on stays in the MIDI buffer for all eight blocks, yet a one-channel buffer must
    // still come out silent after preparation.
    for (int block = 0; block < 8; ++block)
        p.processBlock (mono, midi);
    EXPECT_EQ (mono.getMagnitude (0, 256), 0.0f);
}

TEST (ProcessorShell, DirtyFlagNotifiesOncePerTransition)
{
    NimbraFlurrProcessor p;
    // The flag starts clean so that any transition to dirty can be seen.
    p.currentPreset.presetDirty = false;
    int callbacks = 0;
    p.currentPreset.onPresetStateChanged = [&] { ++callbacks; };

    // A load's own writes leave the preset clean, whatever thread makes them.
    auto& drive = *p.apvts.getParameter ("drive");
    p.parameterChanges.set (drive, 0.2f, nimbra::ChangeOrigin::preset);
    // A write with the state origin comes from another thread. The thread is joined before the
    // loop is pumped, so anything it might have posted would be delivered there.
    std::thread ([&] { p.parameterChanges.set (drive, 0.3f, nimbra::ChangeOrigin::state); }).join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_FALSE (p.currentPreset.presetDirty.load());
    EXPECT_EQ (callbacks, 0);

    // A CLAP host's value, then one from a control or a JUCE wrapper (no origin named).
    p.parameterChanges.set (drive, 0.4f, nimbra::ChangeOrigin::host);
    // setPlain writes through setValueNotifyingHost with no origin named. It counts as an edit
    // just as the host origin does.
    setPlain (p, "drive", 12.0f);
    EXPECT_TRUE (p.currentPreset.presetDirty.load());
    EXPECT_EQ (callbacks, 0); // asynchronous: never from inside the parameter change
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (callbacks, 1);

    // A further edit while already dirty must not notify again, so the count stays at 1.
    setPlain (p, "drive", 13.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (callbacks, 1);
}

// The edit queues a notification, but the processor is destroyed before the loop runs. The pending
// callback must not fire at all.
TEST (ProcessorShell, PendingNotificationDiesWithTheProcessor)
{
    int callbacks = 0;
    {
        NimbraFlurrProcessor p;
        p.currentPreset.presetDirty = false;
        p.currentPreset.onPresetStateChanged = [&] { ++callbacks; };
        setPlain (p, "drive", 10.0f);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (callbacks, 0);
}
} // namespace
