#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace nimbra::gui
{
// An opaque colour; alpha is chosen where it is drawn.
struct Rgb
{
    std::uint8_t r = 0, g = 0, b = 0;

    juce::Colour withAlpha (std::uint8_t alpha = 0xFF) const noexcept { return juce::Colour (r, g, b, alpha); }
    bool operator== (const Rgb&) const = default;
};

constexpr Rgb rgbOf (std::uint32_t argb) noexcept
{
    return { static_cast<std::uint8_t> (argb >> 16), static_cast<std::uint8_t> (argb >> 8), static_cast<std::uint8_t> (argb) };
}

// The editor's one dark palette, with an accent per part of the synth.
struct Palette
{
    Rgb bgTop = rgbOf (0xFF262D34);
    Rgb bgBottom = rgbOf (0xFF14181D);
    Rgb text = rgbOf (0xFFE8EEF3);
    Rgb textDim = rgbOf (0xFFA3B0BC);
    Rgb osc = rgbOf (0xFF4FD2FF);
    Rgb filter = rgbOf (0xFF3FA9FF);
    Rgb env = rgbOf (0xFF5FE3D2);
    Rgb lfo = rgbOf (0xFF8EA2FF);
    Rgb fx = rgbOf (0xFF6EE6A0);
    Rgb panelTop = rgbOf (0xFF9AA6B1);
    Rgb panelBottom = rgbOf (0xFF788490);
    Rgb plate = rgbOf (0xFF56616B);
};

// The part of the synth a control belongs to; it picks the accent.
enum class Role : std::int32_t
{
    osc = 0,
    filter = 1,
    env = 2,
    lfo = 3,
    fx = 4,
    neutral = 5
};

// Handed by the editor to every component so none reaches for a global palette.
class ThemeSource
{
public:
    const Palette& palette() const noexcept;
};

// The role's accent; any role outside osc..fx gets the text colour.
Rgb accentFor (const Palette& palette, Role role) noexcept;

// Moves each channel toward white by the fraction.
Rgb lighten (Rgb colour, float fraction) noexcept;

// Separators of summary texts ("SAW  ·  7 VOICES", "CHO · DLY · VERB"). Inline, so
// another file's static initialisation that uses them finds them already made.
inline const juce::String wideSeparator = juce::String::fromUTF8 ("  \xc2\xb7  ");
inline const juce::String narrowSeparator = juce::String::fromUTF8 (" \xc2\xb7 ");
} // namespace nimbra::gui
