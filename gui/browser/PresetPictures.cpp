/*
 * Builds the point lists for a preset card's filter and amplitude pictures from a preset's stored
 * parameters. valueOf resolves each parameter to its stored or default value, filterCurve samples
 * the shared filterMagnitude model along a log frequency axis, and ampEnvelope turns the amplitude
 * ADSR into five corner points whose stage widths are log shares of the graph width.
 */
#include "gui/browser/PresetPictures.h"

#include "gui/displays/FilterDisplay.h"
#include "plugin/ParameterTable.h"

#include <algorithm>
#include <cmath>

namespace nimbra::gui::presetPictures
{
namespace
{
constexpr float graphLeft = 22.0f;

// Filter picture: the level axis and its floor.
constexpr float filterTop = 150.0f;   // +24 dB
constexpr float filterSpan = 54.0f;   // 72 dB
constexpr float filterFloor = 204.0f; // below -48 dB

// Amplitude picture: the base line and the full level.
constexpr float ampBase = 268.0f;
constexpr float ampPeak = 228.0f;
constexpr float ampHeight = 40.0f;

// Shares of the width: attack and decay a quarter each at their longest, a
// fixed sustain stretch, release three tenths at its longest.
constexpr float log10Of10001 = 4.0000434f;
constexpr float log10Of20001 = 4.3010516f;

float logShare (float share, float milliseconds, float log10OfLongest) noexcept
{
    // Gives the share times log10(ms + 1) over the longest time's log, so 0 ms gives 0 and the
    // longest time gives the whole share. For example, a 99 ms attack takes 0.25 × 2 / 4.00004 ≈
    // 0.125 of the width. Negative times count as 0.
    return share * std::log10 (std::max (milliseconds, 0.0f) + 1.0f) / log10OfLongest;
}
} // namespace

float valueOf (const presets::Preset& preset, std::string_view id) noexcept
{
    const auto stored = preset.params.find (juce::String (id.data(), id.size()));
    // A stored NaN or infinity falls through to the default, the same as a missing ID.
    if (stored != preset.params.end() && std::isfinite (stored->second))
        return stored->second;
    const auto* row = findParameter (id);
    return row != nullptr ? defaultValue (*row) : 0.0f;
}

std::array<juce::Point<float>, filterPointCount> filterCurve (const presets::Preset& preset, float graphWidth) noexcept
{
    const auto type = static_cast<int> (std::lround (valueOf (preset, "f_type")));
    const auto cutoff = valueOf (preset, "cutoff");
    const auto resonance = valueOf (preset, "res");

    std::array<juce::Point<float>, filterPointCount> points;
    for (int k = 0; k < filterPointCount; ++k)
    {
        const auto t = static_cast<float> (k) / static_cast<float> (filterPointCount - 1);
        // t runs from 0 to 1 over the 81 points, so hz spans 20 Hz to 20 kHz. The middle point, t
        // = 0.5, is about 632 Hz.
        const auto hz = 20.0f * std::pow (1000.0f, t);
        const auto dB = 20.0f * std::log10 (std::max (filterMagnitude (type, hz, cutoff, resonance), 1.0e-6f));
        // Levels above +24 dB are held at y 150, and 0 dB lands at 150 + 54 × 24 / 72 = 168. The
        // 1e-6 floor on the gain keeps log10 finite and sends silence to the floor.
        const auto y = dB < -48.0f ? filterFloor : filterTop + filterSpan * (24.0f - std::min (24.0f, dB)) / 72.0f;
        points[static_cast<std::size_t> (k)] = { graphLeft + t * graphWidth, y };
    }
    return points;
}

std::array<juce::Point<float>, 5> ampEnvelope (const presets::Preset& preset, float graphWidth) noexcept
{
    const auto sustain = valueOf (preset, "aenv_s");
    const auto attack = logShare (0.25f, valueOf (preset, "aenv_a"), log10Of10001);
    const auto decay = logShare (0.25f, valueOf (preset, "aenv_d"), log10Of20001);
    // The shares add to 0.25 + 0.25 + 0.2 + 0.3 = 1, so at the longest times the release ends at
    // the graph's right edge.
    const auto held = attack + decay + 0.2f;
    const auto released = held + logShare (0.3f, valueOf (preset, "aenv_r"), log10Of20001);
    const auto sustainY = sustain < 0.0f ? ampBase : ampBase - ampHeight * std::min (sustain, 1.0f);

    const auto x = [graphWidth] (float share) { return graphLeft + share * graphWidth; };
    return { { { graphLeft, ampBase },
               { x (attack), ampPeak },
               { x (attack + decay), sustainY },
               { x (held), sustainY },
               { x (released), ampBase } } };
}
} // namespace nimbra::gui::presetPictures
