#pragma once

#include <juce_core/juce_core.h>

namespace nimbra::presets
{
// What reading something from outside gave, or why it gave nothing.
template <typename Value>
struct ReadOutcome
{
    Value value {};
    juce::String error; // empty when value holds the whole thing

    bool ok() const noexcept { return error.isEmpty(); }
};
} // namespace nimbra::presets
