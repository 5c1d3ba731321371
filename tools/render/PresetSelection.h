#pragma once

#include "presets/PresetLibrary.h"

namespace nimbra::render
{
// A preset named on the command line: a full key ("factory/...", "user/...") or
// a bare name, which finds the factory preset first, then the user preset.
// Null when there is none.
const presets::Preset* findPresetByNameOrKey (const presets::PresetLibrary& library, const juce::String& nameOrKey);

// "<Category> - <Name>.wav", with " (user)" after a user preset's name so it
// cannot overwrite a factory preset of the same name.
juce::String presetFileName (const presets::Preset& preset);
} // namespace nimbra::render
