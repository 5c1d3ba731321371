/*
 * Looks up each parameter's raw-value pointer once, in table order. Each take() then only loads
 * those atomics and stores each one through its table row into a fresh EngineSettings.
 */
#include "plugin/EngineSnapshot.h"

namespace nimbra
{
ParameterSnapshot::ParameterSnapshot (const juce::AudioProcessorValueTreeState& parameters)
{
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const auto id = parameterTable[i].id;
        values[i] = parameters.getRawParameterValue (juce::String (id.data(), id.size()));
        jassert (values[i] != nullptr);
    }
}

dsp::EngineSettings ParameterSnapshot::take() const noexcept
{
    dsp::EngineSettings settings;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != nullptr)
            parameterTable[i].field.store (settings, values[i]->load (std::memory_order_relaxed));
    return settings;
}

dsp::EngineSettings takeSnapshot (const juce::AudioProcessorValueTreeState& parameters)
{
    return ParameterSnapshot (parameters).take();
}
} // namespace nimbra
