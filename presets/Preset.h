#pragma once

#include "presets/Category.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace nimbra::presets
{
// Plain parameter values in each parameter's own unit; an absent ID means that
// parameter's default. juce::String orders by code point, which for UTF-8 is
// the byte order the files are written in.
using ParameterValues = std::map<juce::String, float>;

struct Preset
{
    juce::String name; // never empty, trimmed
    Category category = Category::pad;
    std::vector<juce::String> tags;
    juce::String description;
    ParameterValues params;
    bool isUser = false;
};

inline constexpr const char* factoryKeyPrefix = "factory/";
inline constexpr const char* userKeyPrefix = "user/";

// Keys are compared byte for byte, so a factory and a user preset may share a name.
juce::String presetKey (const Preset& preset);
juce::String userPresetKey (const juce::String& name);
} // namespace nimbra::presets
