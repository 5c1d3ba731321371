/*
 * Builds the keys that identify presets: a factory or user prefix followed by the name.
 */
#include "presets/Preset.h"

namespace nimbra::presets
{
juce::String presetKey (const Preset& preset)
{
    return (preset.isUser ? userKeyPrefix : factoryKeyPrefix) + preset.name;
}

juce::String userPresetKey (const juce::String& name)
{
    return userKeyPrefix + name;
}
} // namespace nimbra::presets
