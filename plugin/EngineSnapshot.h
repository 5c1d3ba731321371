#pragma once

#include "dsp/EngineSettings.h"
#include "plugin/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace nimbra
{
// Reads every parameter into an EngineSettings record in engine units, each
// through its table row. The raw value pointers are looked up once, so a
// snapshot on the audio thread is only atomic loads and the rows' stores: no
// string look-ups, locks or allocation.
class ParameterSnapshot
{
public:
    explicit ParameterSnapshot (const juce::AudioProcessorValueTreeState& parameters);

    dsp::EngineSettings take() const noexcept;

private:
    std::array<const std::atomic<float>*, parameterCount> values {}; // table order
};

// One-off snapshot for callers off the audio thread (tail length, tests).
dsp::EngineSettings takeSnapshot (const juce::AudioProcessorValueTreeState& parameters);
} // namespace nimbra
