#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace nimbra::render
{
// Sets one parameter from "ID=VALUE" text, limited to the parameter's range. A
// bare number is a plain value in the parameter's own unit, as presets store
// it; a number with a unit is read by the parameter's own text reader ("40%",
// "2k"). Choices take an entry name or index, switches on/off/true/false/yes/
// no/1/0. Fails, changing nothing, for an unknown ID or a value that is not of
// the parameter's kind.
juce::Result applyParameterAssignment (juce::AudioProcessorValueTreeState& parameters, const juce::String& assignment);
} // namespace nimbra::render
