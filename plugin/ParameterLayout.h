#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace nimbra
{
// The 56 parameters in host order. That order and the IDs are stored by hosts
// and presets, so neither may ever change.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

inline constexpr int parameterCount = 56;
} // namespace nimbra
