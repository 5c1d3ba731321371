#pragma once

#include "dsp/SynthEngine.h"
#include "plugin/CurrentPreset.h"
#include "plugin/EngineSnapshot.h"
#include "plugin/ParameterChanges.h"
#include "presets/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace nimbra
{
class NimbraFlurrProcessor : public juce::AudioProcessor
{
public:
    // The user data folder is a parameter so tests and tools never touch a real
    // user's presets; by default it is the standard one.
    explicit NimbraFlurrProcessor (juce::File userDataFolder = presets::defaultUserDataFolder());
    ~NimbraFlurrProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void reset() override;

    // The engine of the last preparation, or null before the first (for inspection).
    const dsp::SynthEngine* getEngine() const noexcept { return engine.get(); }

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;
    bool canApplyBusesLayout (const BusesLayout& layout) const override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The same as setStateInformation, telling whether the block was one of ours
    // and was applied (wrappers that must answer their host use this).
    bool restoreState (const void* data, int sizeInBytes);

    juce::AudioProcessorValueTreeState apvts;
    presets::PresetLibrary library;

    std::atomic<int> focus { 2 };        // editor page, 0..5, saved with the project
    std::atomic<float> uiScale { 1.0f }; // editor scale, 0.75..2.0, saved with the project

    // The door for every parameter change our own code makes, naming its origin.
    ParameterChanges parameterChanges;
    // The preset the sound came from, its modified flag and the browser's operations.
    CurrentPreset currentPreset;

private:
    static BusesProperties busLayout();

    // Writes the parameters a restored state sets, with the origin "state".
    void writeStateParameters (const juce::ValueTree& state);

    // Saving and restoring exclude each other, so a host that saves on one thread
    // while it restores on another never gets half of each. Never the audio thread.
    juce::CriticalSection stateLock;

    // Sends every parameter's current value to an LV2 host (a new instance, a
    // restored state); nothing in the other formats.
    void publishParameterValuesToLv2Host();

    ParameterSnapshot snapshot;

    // Replaced by every preparation, null until the first. Declared last, so it
    // goes first.
    std::unique_ptr<dsp::SynthEngine> engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NimbraFlurrProcessor)
};
} // namespace nimbra
