/*
 * Supplies the one shared palette, maps roles to accents and lightens colours channel by channel.
 */
#include "gui/Theme.h"

#include <cmath>

namespace nimbra::gui
{
namespace
{
// A single palette in static storage: every ThemeSource returns the same object, so its address
// stays constant.
const Palette thePalette;

std::uint8_t towardWhite (std::uint8_t channel, float fraction) noexcept
{
    const float c = static_cast<float> (channel);
    // For example, channel 100 with fraction 0.5 gives 100 + 77.5, rounded to 178.
    return static_cast<std::uint8_t> (std::lroundf (c + (255.0f - c) * fraction));
}
} // namespace

const Palette& ThemeSource::palette() const noexcept { return thePalette; }

Rgb accentFor (const Palette& palette, Role role) noexcept
{
    switch (role)
    {
        case Role::osc: return palette.osc;
        case Role::filter: return palette.filter;
        case Role::env: return palette.env;
        case Role::lfo: return palette.lfo;
        case Role::fx: return palette.fx;
        case Role::neutral: break;
    }
    // Neutral, and any value outside the named roles, gets the text colour.
    return palette.text;
}

Rgb lighten (Rgb colour, float fraction) noexcept
{
    return { towardWhite (colour.r, fraction), towardWhite (colour.g, fraction), towardWhite (colour.b, fraction) };
}
} // namespace nimbra::gui
