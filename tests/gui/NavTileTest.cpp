/*
 * Paints a NavTile into a transparent 120 by 56 image and checks two pixels. The top edge centre
 * and the lamp centre must equal the role's accent colour exactly when the tile is selected, and
 * differ from it when it is not.
 */
#include "gui/NavTile.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
juce::Image paintTile (NavTile& tile)
{
    // The image starts fully transparent, so pixels the tile does not paint never equal the
    // accent.
    juce::Image image (juce::Image::ARGB, 120, 56, true);
    juce::Graphics g (image);
    tile.paintEntireComponent (g, false);
    return image;
}

// Only the shown page's tile has an opaque accent outline and a filled lamp.
TEST (NavTile, SelectedTileHasAccentOutlineAndFilledLamp)
{
    ThemeSource theme;
    NavTile tile ("ENVELOPES", theme, Role::env, {});
    tile.subtitle = "AMP" + wideSeparator + "FILTER";
    tile.setBounds (0, 0, 120, 56);
    const auto accent = accentFor (theme.palette(), Role::env).withAlpha();

    for (const bool selected : { false, true })
    {
        tile.selected = selected;
        const auto image = paintTile (tile);
        // Pixel (60, 0) is the middle of the top edge, where the outline runs.
        EXPECT_EQ (image.getPixelAt (60, 0) == accent, selected) << "outline, selected " << selected;
        EXPECT_EQ (image.getPixelAt (12, 28) == accent, selected) << "lamp centre, selected " << selected;
    }
}
} // namespace
} // namespace nimbra::gui
