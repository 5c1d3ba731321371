#pragma once

#include "plugin/ParameterChanges.h"
#include "presets/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

namespace nimbra
{
// The preset the sound came from and whether it has been changed since: applying,
// stepping and the browser's user-preset operations, the modified flag, and the
// editor's one notification per change of either. Presets go into the parameters
// through `ParameterChanges` with the origin "preset", a restored state with
// "state"; every other change marks the preset modified, whatever thread makes it.
//
// Threads: applying, stepping, the browser operations and restoring run on the
// message thread (restoring also on a host's main thread); the modified flag may be
// set from any thread, the audio thread included.
class CurrentPreset : private juce::AudioProcessorParameter::Listener,
                      private juce::AsyncUpdater
{
public:
    CurrentPreset (ParameterChanges& changes, presets::PresetLibrary& library);
    ~CurrentPreset() override;

    // Writes every parameter inside its own host gesture; the preset comes out clean.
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

    // A saved state going in: its modified flag first (so a change another thread
    // makes meanwhile still counts), then its parameters, which `writeParameters`
    // sets with the origin "state", then its key. The preset itself is not applied.
    template <typename WriteParameters>
    void restore (const juce::String& key, bool dirty, WriteParameters&& writeParameters)
    {
        presetDirty = dirty;
        loadingState = true;
        writeParameters();
        loadingState = false;
        setCurrentPresetKey (key);
        notifyEditor();
    }

    // Key of the current preset ("factory/..." or "user/..."). State saving may read
    // it on a host thread while the message thread changes it, hence the lock.
    juce::String getCurrentPresetKey() const;
    void setCurrentPresetKey (const juce::String& key);

    // The preset bar's name for the current preset: the key without its "factory/"
    // or "user/", or "Init" when there is none.
    juce::String displayName() const;

    static constexpr const char* homePresetKey = "factory/Vizi Classic";

    // Installed and emptied by the editor; called on the message thread after a
    // preset or state was applied, saved or renamed, and when the preset first
    // becomes modified. Only ever read on the message thread.
    std::function<void()> onPresetStateChanged;

    // Set by any change that is not a load's since the preset was applied, saved
    // or restored.
    std::atomic<bool> presetDirty { false };
    // True while a preset or a saved state is written into the parameters. Which
    // writes are the load's is told by their origin, not by this flag: a host
    // automating meanwhile still marks the preset modified.
    std::atomic<bool> loadingState { false };

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override;

    // Calls the editor at once on the message thread, and from there otherwise.
    void notifyEditor();

    ParameterChanges& changes;
    presets::PresetLibrary& library;

    juce::String currentPresetKey;
    mutable juce::SpinLock currentPresetKeyLock;

    JUCE_DECLARE_NON_COPYABLE (CurrentPreset)
};
} // namespace nimbra
