#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <utility>

namespace nimbra
{
// A framework parameter that never holds a non-finite or out-of-range normalised
// value, whatever a host or wrapper writes into it: NaN is ignored (the value it
// had before stays), anything else outside 0..1 is clamped. The framework lets
// NaN through its range limits and would hand it on to the engine and the saved
// state. Hosts may write from any thread, hence the atomic. `Value` is what the
// framework class hands its valueChanged hook.
template <typename Base, typename Value>
class FiniteParameter : public Base
{
public:
    template <typename... Args>
    explicit FiniteParameter (Args&&... args)
        : Base (std::forward<Args> (args)...)
    {
        lastUsable = asParameter().getValue();
    }

protected:
    // Runs inside every setValue, after the framework stored the new value and
    // before any listener hears of it, so listeners only ever read the repaired one.
    void valueChanged (Value newValue) override
    {
        auto& parameter = asParameter();
        const float normalised = parameter.getValue();
        if (normalised >= 0.0f && normalised <= 1.0f)
        {
            lastUsable = normalised;
            Base::valueChanged (newValue);
            return;
        }
        // Through the base interface: the concrete class keeps its setValue private.
        parameter.setValue (std::isnan (normalised) ? lastUsable.load() : juce::jlimit (0.0f, 1.0f, normalised));
    }

private:
    juce::AudioProcessorParameter& asParameter() noexcept { return *this; }

    std::atomic<float> lastUsable { 0.0f };
};

using FiniteFloatParameter = FiniteParameter<juce::AudioParameterFloat, float>;
using FiniteIntParameter = FiniteParameter<juce::AudioParameterInt, int>;
using FiniteChoiceParameter = FiniteParameter<juce::AudioParameterChoice, int>;
using FiniteBoolParameter = FiniteParameter<juce::AudioParameterBool, bool>;
} // namespace nimbra
