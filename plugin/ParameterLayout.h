#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace nimbra
{
// The parameters of plugin/ParameterTable.h in table order, in groups of the
// table's group paths. The order and the IDs are stored by hosts and presets,
// so neither may ever change.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace nimbra
