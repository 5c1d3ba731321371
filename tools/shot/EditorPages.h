#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace nimbra::shot
{
// The editor's pages in the order of the processor's `focus`.
inline constexpr std::array<const char*, 6> pageNames { "osc1", "osc2", "filter", "envelopes", "lfo", "effects" };

// A page by name (any case) or by its index 0..5; nothing for anything else.
std::optional<int> pageIndex (const juce::String& nameOrIndex);
} // namespace nimbra::shot
