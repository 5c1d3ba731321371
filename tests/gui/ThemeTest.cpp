#include "gui/Theme.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
TEST (Theme, AccentForEachRoleAndOutOfRangeRolesGetText)
{
    const Palette& palette = ThemeSource().palette();
    const struct
    {
        int role;
        std::uint32_t argb;
    } cases[] = { { 0, 0xFF4FD2FF }, { 1, 0xFF3FA9FF }, { 2, 0xFF5FE3D2 }, { 3, 0xFF8EA2FF },
                  { 4, 0xFF6EE6A0 }, { 5, 0xFFE8EEF3 }, { 6, 0xFFE8EEF3 }, { -1, 0xFFE8EEF3 } };
    for (const auto& c : cases)
        EXPECT_EQ (accentFor (palette, static_cast<Role> (c.role)).withAlpha().getARGB(), c.argb) << "role " << c.role;
}

TEST (Theme, LightenMovesEachChannelTowardWhiteWithRounding)
{
    const struct
    {
        std::uint32_t from;
        float fraction;
        std::uint32_t to;
    } cases[] = {
        { 0xFF4FD2FF, 0.4f, 0xFF95E4FF }, // the osc accent under the mouse
        { 0xFF5B656E, 0.08f, 0xFF68717A }, // hovered button top
        { 0xFF3A4249, 0.08f, 0xFF4A5158 }, // hovered button bottom
        { 0xFF2A3036, 0.1f, 0xFF3F454A }, // selected tile top
        { 0xFF123456, 0.0f, 0xFF123456 },
        { 0xFF123456, 1.0f, 0xFFFFFFFF },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lighten (rgbOf (c.from), c.fraction).withAlpha().getARGB(), c.to) << std::hex << c.from << " by " << c.fraction;
}

// The middle dot must arrive as one character, not as two Latin-1 bytes.
TEST (Theme, SeparatorsAreOneMiddleDotBetweenSpaces)
{
    EXPECT_EQ (wideSeparator.length(), 5);
    EXPECT_EQ (wideSeparator[2], static_cast<juce::juce_wchar> (0xB7));
    EXPECT_EQ (narrowSeparator.length(), 3);
    EXPECT_EQ (narrowSeparator[1], static_cast<juce::juce_wchar> (0xB7));
}
} // namespace
} // namespace nimbra::gui
