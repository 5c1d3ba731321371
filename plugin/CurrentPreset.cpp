// The processor's current preset: applying, stepping, and the browser's user
// preset operations with their effect on the current key and dirty flag.
#include "plugin/NimbraFlurrProcessor.h"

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
    return std::abs (value - defaultValue) > std::max (std::abs (defaultValue), 1.0f) * 1.0e-6f;
}
} // namespace

void NimbraFlurrProcessor::applyPreset (const presets::Preset& preset)
{
    {
        // Cleared before the first write, so a change another thread makes while
        // the preset goes in marks it modified and is never lost.
        presetDirty = false;
        const ScopedLoading loading (*this);
        applyParameters (preset);
    }

    setCurrentPresetKey (presets::presetKey (preset));
    if (onPresetStateChanged)
        onPresetStateChanged();
}

void NimbraFlurrProcessor::applyParameters (const presets::Preset& preset)
{
    for (auto* base : getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
        if (parameter == nullptr)
            continue;

        // A stored value that is not a number counts as absent, like a missing one.
        float normalised = parameter->getDefaultValue();
        if (const auto stored = preset.params.find (parameter->paramID);
            stored != preset.params.end() && std::isfinite (stored->second))
        {
            const auto& range = parameter->getNormalisableRange();
            normalised = range.convertTo0to1 (juce::jlimit (range.start, range.end, stored->second));
        }

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
}

void NimbraFlurrProcessor::loadHomePreset()
{
    if (const auto* home = library.find (homePresetKey))
        applyPreset (*home);
}

void NimbraFlurrProcessor::stepPreset (int step, const std::vector<const presets::Preset*>& list)
{
    const auto candidates = list.empty() ? library.inLibraryOrder() : list;
    const auto count = static_cast<int> (candidates.size());
    if (count == 0)
        return;

    const auto key = getCurrentPresetKey();
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (presets::presetKey (*candidates[static_cast<size_t> (i)]) == key)
            current = i;

    // % keeps the dividend's sign, so stepping back from the first lands on the last.
    const int target = current < 0 ? (step < 1 ? count - 1 : 0) : (count + (current + step) % count) % count;
    applyPreset (*candidates[static_cast<size_t> (target)]);
}

bool NimbraFlurrProcessor::saveAsUserPreset (const juce::String& nameText, presets::Category category)
{
    presets::Preset preset;
    preset.name = nameText;
    preset.category = category;
    preset.isUser = true;

    for (auto* base : getParameters())
    {
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base))
        {
            const auto value = plainValue (*parameter, parameter->getValue());
            if (differsFromDefault (value, plainValue (*parameter, parameter->getDefaultValue())))
                preset.params[parameter->paramID] = value;
        }
    }

    if (! library.saveUserPreset (preset))
        return false;

    setCurrentPresetKey (presets::userPresetKey (presets::PresetLibrary::sanitiseName (nameText)));
    presetDirty = false;
    if (onPresetStateChanged)
        onPresetStateChanged();
    return true;
}

bool NimbraFlurrProcessor::renameUserPreset (const presets::Preset* selected, const juce::String& newNameText)
{
    if (selected == nullptr || ! selected->isUser)
        return false;

    // Copied: the rescan inside the rename replaces the preset `selected` points to.
    const auto oldName = selected->name;
    const bool wasCurrent = getCurrentPresetKey() == presets::userPresetKey (oldName);
    if (! library.renameUserPreset (oldName, newNameText))
        return false;

    if (wasCurrent)
    {
        setCurrentPresetKey (presets::userPresetKey (presets::PresetLibrary::sanitiseName (newNameText)));
        if (onPresetStateChanged)
            onPresetStateChanged();
    }
    return true;
}

bool NimbraFlurrProcessor::deleteUserPreset (const presets::Preset* selected)
{
    if (selected == nullptr || ! selected->isUser)
        return false;

    const auto name = selected->name;
    return library.deleteUserPreset (name);
}

bool NimbraFlurrProcessor::toggleFavourite (const presets::Preset* preset)
{
    if (preset == nullptr)
        return false;

    const auto key = presets::presetKey (*preset);
    return library.setFavourite (key, ! library.isFavourite (key));
}
} // namespace nimbra
