#pragma once

#include "plugin/NimbraFlurrProcessor.h"

#include <initializer_list>
#include <utility>

// Drives a processor the way a host does: plain parameter values, blocks with MIDI.
namespace nimbra::rig
{
inline void setPlain (NimbraFlurrProcessor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

inline void setPlain (NimbraFlurrProcessor& p, std::initializer_list<std::pair<const char*, float>> values)
{
    for (const auto& [id, value] : values)
        setPlain (p, id, value);
}

// Every oscillator copy, source and effect on: the most expensive sound there is.
inline void setHeaviestPatch (NimbraFlurrProcessor& p)
{
    setPlain (p, { { "o1_uni", 8.0f }, { "o2_uni", 8.0f }, { "o1_level", 1.0f }, { "o2_level", 1.0f }, { "sub", 1.0f },
                   { "noise", 1.0f }, { "ch_mix", 1.0f }, { "dl_mix", 1.0f }, { "rv_mix", 1.0f }, { "dl_fb", 0.9f } });
}

inline float peakOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
}
} // namespace nimbra::rig
