#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace nimbra::render
{
// Sets one parameter from "ID=VALUE" text in the parameter's own units, read by
// the parameter's own text reader and limited to its range. Choices take an
// entry name or index, switches on/off/true/false/yes/no/1/0. Fails, changing
// nothing, for an unknown ID or a value that is not of the parameter's kind.
juce::Result applyParameterAssignment (juce::AudioProcessorValueTreeState& parameters, const juce::String& assignment);
} // namespace nimbra::render
