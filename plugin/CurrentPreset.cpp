/*
 * Holds the key of the preset the sound came from and a modified flag, and runs preset loads,
 * steps and the browser's library operations. It listens to every parameter. Writes whose origin
 * counts as a load are ignored, and any other write sets the flag. Each change from clean to
 * modified queues one asynchronous editor notification.
 */
#include "plugin/CurrentPreset.h"

#include <algorithm>
#include <cmath>

namespace nimbra
{
namespace
{
float plainValue (const juce::RangedAudioParameter& parameter, float normalised)
{
    return parameter.convertFrom0to1 (normalised);
}

// A tolerance relative to the default, so float round trips through the
// normalised range do not store parameters that were never moved.
bool differsFromDefault (float value, float defaultValue)
{
    // With a default of 0 the tolerance is 1e-6. With a default of 500 it is 5e-4, so 500.0003
    // still counts as unchanged.
    return std::abs (value - defaultValue) > std::max (std::abs (defaultValue), 1.0f) * 1.0e-6f;
}
} // namespace

CurrentPreset::CurrentPreset (ParameterChanges& parameterChanges, presets::PresetLibrary& presetLibrary)
    : changes (parameterChanges), library (presetLibrary)
{
    for (auto* parameter : changes.parameters())
        parameter->addListener (this);
}

CurrentPreset::~CurrentPreset()
{
    // Cancelled first so that no update queued by a parameter change runs after this object is
    // gone.
    cancelPendingUpdate();
    for (auto* parameter : changes.parameters())
        parameter->removeListener (this);
}

void CurrentPreset::applyPreset (const presets::Preset& preset)
{
    // Cleared before the first write, so a change another thread makes while the
    // preset goes in marks it modified and is never lost.
    presetDirty = false;
    loadingState = true;
    for (auto* parameter : changes.parameters())
    {
        // A missing value, like one that is not a number, gives the default.
        parameter->beginChangeGesture();
        // A stored value goes in as a plain value, and the default as a normalised one.
        if (const auto stored = preset.params.find (parameter->paramID); stored != preset.params.end())
            changes.setPlain (*parameter, stored->second, ChangeOrigin::preset);
        else
            changes.set (*parameter, parameter->getDefaultValue(), ChangeOrigin::preset);
        parameter->endChangeGesture();
    }
    loadingState = false;

    setCurrentPresetKey (presets::presetKey (preset));
    notifyEditor();
}

void CurrentPreset::loadHomePreset()
{
    if (const auto* home = library.find (homePresetKey))
        applyPreset (*home);
}

void CurrentPreset::stepPreset (int step, const std::vector<const presets::Preset*>& list)
{
    const auto candidates = list.empty() ? library.inLibraryOrder() : list;
    const auto count = static_cast<int> (candidates.size());
    if (count == 0)
        return;

    const auto key = getCurrentPresetKey();
    // Stays -1 when no candidate has the current key. In that case a step of 1 or more goes to the
    // first candidate and any other step to the last. With duplicate keys, the last match counts.
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (presets::presetKey (*candidates[static_cast<size_t> (i)]) == key)
            current = i;

    // % keeps the dividend's sign, so stepping back from the first lands on the last.
    const int target = current < 0 ? (step < 1 ? count - 1 : 0) : (count + (current + step) % count) % count;
    // Five candidates, current at 0, step -1: (5 + (-1 % 5)) % 5 = 4, the last. Current at 3, step
    // 7: (5 + 10 % 5) % 5 = 0.
    applyPreset (*candidates[static_cast<size_t> (target)]);
}

bool CurrentPreset::saveAsUserPreset (const juce::String& nameText, presets::Category category)
{
    presets::Preset preset;
    preset.name = nameText;
    preset.category = category;
    preset.isUser = true;

    for (auto* parameter : changes.parameters())
    {
        const auto value = plainValue (*parameter, parameter->getValue());
        // Both sides are compared in the parameter's plain range. Parameters still at their
        // default are left out and come back as defaults through applyPreset.
        if (differsFromDefault (value, plainValue (*parameter, parameter->getDefaultValue())))
            preset.params[parameter->paramID] = value;
    }

    if (! library.saveUserPreset (preset))
        return false;

    // A failed save returns before this, leaving the key and the modified flag unchanged. The key
    // is built from the sanitised name, not from the text as typed.
    setCurrentPresetKey (presets::userPresetKey (presets::PresetLibrary::sanitiseName (nameText)));
    presetDirty = false;
    notifyEditor();
    return true;
}

bool CurrentPreset::renameUserPreset (const presets::Preset* selected, const juce::String& newNameText)
{
    if (selected == nullptr || ! selected->isUser)
        return false;

    // Copied: the rescan inside the rename replaces the preset `selected` points to.
    const auto oldName = selected->name;
    // Decided before the rename, while oldName can still match the current key.
    const bool wasCurrent = getCurrentPresetKey() == presets::userPresetKey (oldName);
    if (! library.renameUserPreset (oldName, newNameText))
        return false;

    if (wasCurrent)
    {
        setCurrentPresetKey (presets::userPresetKey (presets::PresetLibrary::sanitiseName (newNameText)));
        notifyEditor();
    }
    return true;
}

bool CurrentPreset::deleteUserPreset (const presets::Preset* selected)
{
    if (selected == nullptr || ! selected->isUser)
        return false;

    // The current key is left as it is, even when it names the preset being deleted.
    const auto name = selected->name;
    return library.deleteUserPreset (name);
}

bool CurrentPreset::toggleFavourite (const presets::Preset* preset)
{
    if (preset == nullptr)
        return false;

    const auto key = presets::presetKey (*preset);
    return library.setFavourite (key, ! library.isFavourite (key));
}

juce::String CurrentPreset::getCurrentPresetKey() const
{
    const juce::SpinLock::ScopedLockType lock (currentPresetKeyLock);
    return currentPresetKey;
}

void CurrentPreset::setCurrentPresetKey (const juce::String& key)
{
    const juce::SpinLock::ScopedLockType lock (currentPresetKeyLock);
    currentPresetKey = key;
}

juce::String CurrentPreset::displayName() const
{
    const auto key = getCurrentPresetKey();
    // "user/Pad" gives "Pad", a key without a slash comes back whole, and an empty key gives
    // "Init".
    const auto name = key.containsChar ('/') ? key.fromFirstOccurrenceOf ("/", false, false) : key;
    return name.isNotEmpty() ? name : juce::String ("Init");
}

// Any thread, the audio thread included: only atomics and the updater's trigger.
void CurrentPreset::parameterValueChanged (int parameterIndex, float newValue)
{
    if (isLoad (changes.originOf (parameterIndex, newValue)))
        return;
    // Only the change from clean to modified queues a notification; later changes find the flag
    // already set.
    if (! presetDirty.exchange (true))
        triggerAsyncUpdate();
}

void CurrentPreset::handleAsyncUpdate()
{
    if (onPresetStateChanged)
        onPresetStateChanged();
}

void CurrentPreset::notifyEditor()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
    else
    {
        triggerAsyncUpdate();
    }
}
} // namespace nimbra
