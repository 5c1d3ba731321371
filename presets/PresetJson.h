#pragma once

#include "presets/Preset.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The preset object shared by the factory document and the user files.
namespace nimbra::presets
{
// One preset object of a factory document or user file; isUser is left false.
std::optional<Preset> parsePreset (const juce::var& json);

// Members in the order readers and diffs expect: name, category, tags,
// description, params (by ascending ID).
juce::var presetToJson (const Preset& preset);

// Every valid preset of a factory document, in document order.
std::vector<Preset> parseFactoryDocument (const juce::String& documentText);
} // namespace nimbra::presets
