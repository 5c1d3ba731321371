#pragma once

#include "dsp/SynthEngine.h"
#include "plugin/EngineSnapshot.h"
#include "presets/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace nimbra
{
class NimbraFlurrProcessor : public juce::AudioProcessor,
                             public juce::AudioProcessorValueTreeState::Listener,
                             public juce::AsyncUpdater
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

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    // Called after a preset or state was applied and when the preset first becomes
    // modified. Installed and emptied by the editor.
    std::function<void()> onPresetStateChanged;

    juce::AudioProcessorValueTreeState apvts;
    presets::PresetLibrary library;

    std::atomic<int> focus { 2 };        // editor page, 0..5, saved with the project
    std::atomic<float> uiScale { 1.0f }; // editor scale, 0.75..2.0, saved with the project

    // Key of the current preset ("factory/..." or "user/..."). State saving may read
    // it on a host thread while the message thread changes it, hence the lock.
    juce::String getCurrentPresetKey() const;
    void setCurrentPresetKey (const juce::String& key);

private:
    juce::String currentPresetKey;
    mutable juce::SpinLock currentPresetKeyLock;

public:
    std::atomic<bool> presetDirty { false };
    std::atomic<bool> loadingState { false };

    // Current preset, on the message thread. Every parameter is written inside its
    // own host gesture; the preset comes out clean.
    void applyPreset (const presets::Preset& preset);
    void loadHomePreset();

    // Applies the neighbour of the current preset in `list` (the browser's results),
    // or in the whole library when `list` is empty; wraps at both ends.
    void stepPreset (int step, const std::vector<const presets::Preset*>& list = {});

    // The browser's operations; a null preset means no row is selected. Each returns
    // whether anything was written.
    bool saveAsUserPreset (const juce::String& nameText, presets::Category category);
    bool renameUserPreset (const presets::Preset* selected, const juce::String& newNameText);
    bool deleteUserPreset (const presets::Preset* selected);
    bool toggleFavourite (const presets::Preset* preset);

    static constexpr const char* homePresetKey = "factory/Vizi Classic";

private:
    static BusesProperties busLayout();

    // Marks a preset or state load in progress on the calling thread. Only that
    // thread's own parameter changes are the load's; a host automating from
    // another thread meanwhile still marks the preset modified.
    class ScopedLoading
    {
    public:
        explicit ScopedLoading (NimbraFlurrProcessor& owner);
        ~ScopedLoading();

    private:
        NimbraFlurrProcessor& processor;
    };
    bool isOwnLoadingChange() const noexcept;

    // Sends every parameter's current value to an LV2 host (a new instance, a
    // restored state); nothing in the other formats.
    void publishParameterValuesToLv2Host();
    void applyParameters (const presets::Preset& preset);

    // The thread of the load in progress; null while none is, or when loadingState
    // was set by itself (then every change counts as the load's).
    std::atomic<juce::Thread::ThreadID> loadingThread { nullptr };

    ParameterSnapshot snapshot;

    // Replaced by every preparation, null until the first. Declared last; the
    // destructor still drops it explicitly once no listener can reach the processor.
    std::unique_ptr<dsp::SynthEngine> engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NimbraFlurrProcessor)
};
} // namespace nimbra
