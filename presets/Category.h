#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>

namespace nimbra::presets
{
// Stored in preset files by display name, never by number.
enum class Category : int32_t
{
    strings,
    pad,
    pluck,
    lead,
    keys,
    synthPiano,
    ePiano,
    bass,
    wind,
    metal,
    glass,
    fx,
    percussion
};

inline constexpr int categoryCount = 13;

// Display names, also the text written to and read from preset files.
inline constexpr std::array<const char*, categoryCount> categoryNames {
    "Strings", "Pad", "Pluck", "Lead", "Keys", "Synth Piano", "E-Piano",
    "Bass", "Wind", "Metal", "Glass", "FX", "Percussion"
};

const char* categoryName (Category category) noexcept;

// The category a preset file names: any ASCII letter case, with "piano" as an
// alias of Synth Piano. Nothing when the text is no display name.
std::optional<Category> categoryFromText (const juce::String& text);
} // namespace nimbra::presets
