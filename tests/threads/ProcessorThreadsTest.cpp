// The processor with every thread a host may use at once: an audio thread
// rendering with MIDI, a host thread automating parameters, a thread applying
// presets and saving and restoring state, and the message thread running the
// preset-modified callback. Built with ThreadSanitizer in CI, where any data race
// fails the run; in the other builds it is a stress test of the same rules.

#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <utility>

namespace
{
using nimbra::NimbraFlurrProcessor;
using Clock = std::chrono::steady_clock;

constexpr auto runTime = std::chrono::milliseconds (1500);

using nimbra::rig::setPlain;

// Runs `action` on another thread in the middle of a load, once: from inside the
// load's change of one parameter, waiting for it to finish. The action must leave
// that parameter alone (the loading thread holds its listener lock).
struct MidLoad : juce::AudioProcessorValueTreeState::Listener
{
    std::function<void()> action;
    bool done = false;

    void parameterChanged (const juce::String&, float) override
    {
        if (std::exchange (done, true))
            return;
        std::thread (action).join();
    }
};

// A change another thread makes while a preset goes in is the user's, not the
// preset's: it marks the preset modified.
TEST (ProcessorThreads, AChangeFromAnotherThreadDuringALoadMarksThePresetModified)
{
    NimbraFlurrProcessor p;
    MidLoad midLoad;
    midLoad.action = [&p] { setPlain (p, "drive", 17.0f); };

    const auto* preset = p.library.find ("factory/Honey Lead");
    ASSERT_NE (preset, nullptr);
    for (const bool viaState : { false, true })
    {
        // The state was saved clean with another cutoff, so the restore changes it.
        juce::MemoryBlock block;
        if (viaState)
        {
            p.currentPreset.presetDirty = false;
            p.getStateInformation (block);
            setPlain (p, "cutoff", 123.0f);
        }

        midLoad.done = false;
        p.apvts.addParameterListener ("cutoff", &midLoad);
        if (viaState)
            p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        else
            p.currentPreset.applyPreset (*preset);
        p.apvts.removeParameterListener ("cutoff", &midLoad);

        EXPECT_TRUE (midLoad.done) << (viaState ? "state" : "preset");
        EXPECT_TRUE (p.currentPreset.presetDirty.load()) << (viaState ? "state" : "preset");
    }
}

// A host restoring a state on its thread while the editor applies a preset: each
// load's writes are its own, so neither marks the preset modified, and the preset
// that finishes last names the sound.
TEST (ProcessorThreads, TwoLoadsAtOnceLeaveThePresetClean)
{
    NimbraFlurrProcessor p;
    const auto* preset = p.library.find ("factory/Honey Lead");
    ASSERT_NE (preset, nullptr);

    // The state holds the preset's unison count, so the restore leaves alone the
    // parameter whose change it runs inside, and another master level to write.
    setPlain (p, { { "o1_uni", 3.0f }, { "master", -20.0f } });
    p.currentPreset.setCurrentPresetKey ("user/Restored");
    p.currentPreset.presetDirty = false;
    juce::MemoryBlock block;
    p.getStateInformation (block);
    setPlain (p, { { "o1_uni", 1.0f }, { "master", 0.0f } });

    MidLoad midLoad;
    bool restored = false;
    midLoad.action = [&] { restored = p.restoreState (block.getData(), static_cast<int> (block.getSize())); };
    p.apvts.addParameterListener ("o1_uni", &midLoad);
    p.currentPreset.applyPreset (*preset);
    p.apvts.removeParameterListener ("o1_uni", &midLoad);

    ASSERT_TRUE (midLoad.done);
    EXPECT_TRUE (restored);
    EXPECT_FALSE (p.currentPreset.presetDirty.load());
    EXPECT_EQ (p.currentPreset.getCurrentPresetKey(), "factory/Honey Lead");
    EXPECT_NEAR (p.apvts.getRawParameterValue ("master")->load(), 4.2f, 1.0e-3f) << "the preset wrote after the state";
}

TEST (ProcessorThreads, RenderAutomatePresetsAndStateAtOnce)
{
    NimbraFlurrProcessor p;
    p.prepareToPlay (48000.0, 128);
    const auto presets = p.library.inLibraryOrder();
    ASSERT_FALSE (presets.empty());

    // The callback runs on the message thread only, also for the loads of the
    // loading thread; it records what it saw.
    std::atomic<int> callbacks { 0 };
    std::atomic<bool> flagSeenByCallback { false };
    p.currentPreset.onPresetStateChanged = [&]
    {
        flagSeenByCallback = p.currentPreset.presetDirty.load();
        ++callbacks;
    };

    std::atomic<bool> running { true };
    std::atomic<bool> outputBad { false };
    std::atomic<int> loadsStarted { 0 }, loadsFinished { 0 };
    std::atomic<int> checkedChanges { 0 }, lostChanges { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        std::mt19937 random (1);
        while (running)
        {
            midi.clear();
            const int note = 36 + static_cast<int> (random() % 48);
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), static_cast<int> (random() % 128));
            midi.addEvent (juce::MidiMessage::noteOff (1, note), static_cast<int> (random() % 128));
            p.processBlock (buffer, midi);
            for (int channel = 0; channel < 2; ++channel)
                if (! (buffer.getMagnitude (channel, 0, 128) <= 1.0f))
                    outputBad = true;
        }
    });

    std::thread automation ([&]
    {
        const auto parameters = p.getParameters();
        std::mt19937 random (2);
        while (running)
        {
            // A change made while no load is in flight, with none started until it
            // is checked, must leave the preset marked modified. A write that
            // changes nothing (the same value, or the same step of a whole-number
            // parameter) is no change.
            const int startedBefore = loadsStarted.load();
            const bool idle = startedBefore == loadsFinished.load();
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (
                parameters[static_cast<int> (random() % static_cast<unsigned> (parameters.size()))]);
            const auto& plain = *p.apvts.getRawParameterValue (parameter->paramID);
            const float before = plain.load();
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (static_cast<float> (random() % 1000) / 999.0f);
            parameter->endChangeGesture();
            const bool dirty = p.currentPreset.presetDirty.load();
            if (idle && plain.load() != before && loadsStarted.load() == startedBefore)
            {
                ++checkedChanges;
                lostChanges += dirty ? 0 : 1;
            }
        }
    });

    std::thread loader ([&]
    {
        std::mt19937 random (3);
        juce::MemoryBlock state;
        while (running)
        {
            ++loadsStarted;
            if (random() % 2 == 0 || state.isEmpty())
                p.currentPreset.applyPreset (*presets[random() % presets.size()]);
            else
                p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            ++loadsFinished;
            p.getStateInformation (state);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    const auto end = Clock::now() + runTime;
    while (Clock::now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    running = false;
    audio.join();
    automation.join();
    loader.join();

    // A last change from the host after everything else stopped; the message thread
    // then shows the final flag.
    setPlain (p, "drive", 5.5f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_FALSE (outputBad.load());
    EXPECT_GT (loadsFinished.load(), 10);
    EXPECT_GT (checkedChanges.load(), 10);
    EXPECT_EQ (lostChanges.load(), 0) << "of " << checkedChanges.load() << " checked changes";
    EXPECT_TRUE (p.currentPreset.presetDirty.load());
    EXPECT_TRUE (flagSeenByCallback.load());
    EXPECT_GT (callbacks.load(), 0);
}
} // namespace
