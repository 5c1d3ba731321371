/*
 * Looks a preset up by full key or by bare name, and builds its WAV file name from its category
 * and sanitised name.
 */
#include "tools/render/PresetSelection.h"

namespace nimbra::render
{
const presets::Preset* findPresetByNameOrKey (const presets::PresetLibrary& library, const juce::String& nameOrKey)
{
    // A full key is used as given, untrimmed; only a bare name is trimmed before the prefixes are
    // added.
    if (nameOrKey.startsWith (presets::factoryKeyPrefix) || nameOrKey.startsWith (presets::userKeyPrefix))
        return library.find (nameOrKey);

    const auto name = nameOrKey.trim();
    if (const auto* factory = library.find (presets::factoryKeyPrefix + name))
        return factory;
    return library.find (presets::userKeyPrefix + name);
}

juce::String presetFileName (const presets::Preset& preset)
{
    // Factory names are plain; user names are already file names, but stay safe.
    const auto name = presets::PresetLibrary::sanitiseName (preset.name) + (preset.isUser ? " (user)" : "");
    return juce::String (presets::categoryName (preset.category)) + " - " + name + ".wav";
}
} // namespace nimbra::render
