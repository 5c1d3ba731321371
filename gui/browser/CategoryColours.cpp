#include "gui/browser/CategoryColours.h"

#include <array>

namespace nimbra::gui
{
namespace
{
// In the order of presets::Category.
constexpr std::array<std::uint32_t, presets::categoryCount> colours {
    0xFF6FC3FF, // Strings
    0xFFB48BFF, // Pad
    0xFFFFC23D, // Pluck
    0xFFFF7A52, // Lead
    0xFFFFD98A, // Keys
    0xFFF1E4CF, // Synth Piano
    0xFFFFB3A1, // E-Piano
    0xFFFF5D9E, // Bass
    0xFF9BE37A, // Wind
    0xFFC9D1E3, // Metal
    0xFFA8F4FF, // Glass
    0xFF5EE0C8, // FX
    0xFFFFA36B, // Percussion
};
} // namespace

Rgb categoryColour (presets::Category category) noexcept
{
    const auto index = static_cast<int> (category);
    if (index < 0 || index >= presets::categoryCount)
        return { 0xFF, 0xFF, 0xFF };
    return rgbOf (colours[static_cast<size_t> (index)]);
}
} // namespace nimbra::gui
