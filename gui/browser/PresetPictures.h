#pragma once

#include "presets/Preset.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string_view>

namespace nimbra::gui::presetPictures
{
// What applying the preset would set a parameter to: its stored value, else the
// parameter's default (0 for an ID this version does not know).
float valueOf (const presets::Preset& preset, std::string_view id) noexcept;

inline constexpr int filterPointCount = 81;

// The card's filter picture, in card coordinates: 20 Hz to 20 kHz on a log axis
// from x 22 over `graphWidth` pixels, +24 dB at y 150 down to -48 dB at y 204
// (anything quieter sits on the floor).
std::array<juce::Point<float>, filterPointCount> filterCurve (const presets::Preset& preset, float graphWidth) noexcept;

// The card's amplitude picture, in card coordinates: start, attack peak, end of
// decay, end of the sustain stretch, end of release. Times are drawn on log
// scales so a 10 ms and a 10 s attack both show.
std::array<juce::Point<float>, 5> ampEnvelope (const presets::Preset& preset, float graphWidth) noexcept;
} // namespace nimbra::gui::presetPictures
