/*
 * Renders the shared drawing helpers into small transparent images and checks them by reading
 * pixels back. The highlight test rebuilds every layer of the button body except the top highlight
 * by hand. It subtracts that copy from the real drawButtonBody output, so any red-channel
 * difference in row 0 comes from the highlight alone. The other tests compare single pixels
 * between lit, unlit and hover states.
 */
#include "gui/Drawing.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
// Both body renderers use these dimensions, so their pixels line up one to one. The widest case,
// 16, spans every column.
constexpr int imageWidth = 16, imageHeight = 8;

juce::Image blankImage()
{
    // The last argument clears the image, so every render starts from zero in all channels.
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);
    return image;
}

// The body with every layer but the top highlight, so a difference in the top
// row is exactly what the highlight added.
juce::Image bodyWithoutHighlight (float width)
{
    auto image = blankImage();
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF5B656E), 0.0f, 0.0f, juce::Colour (0xFF3A4249), 0.0f, imageHeight, false));
    // The fill uses the same 2.5 corner radius that the test below uses as the highlight's inset
    // from each side.
    g.fillRoundedRectangle ({ 0.0f, 0.0f, width, static_cast<float> (imageHeight) }, 2.5f);
    g.setColour (juce::Colour (0xBF000000));
    // The stroke is inset half a pixel so its 1-pixel line falls on whole pixels. std::max keeps
    // the width non-negative for bodies under one pixel wide, as in the width 1.0 case.
    g.drawRoundedRectangle ({ 0.5f, 0.5f, std::max (0.0f, width - 1.0f), imageHeight - 1.0f }, 2.5f, 1.0f);
    return image;
}

juce::Image body (float width)
{
    auto image = blankImage();
    juce::Graphics g (image);
    // The real body, unlit, not hovered, in the default oscillator accent. The hand-drawn copy
    // must match it in every layer except the highlight.
    drawButtonBody (g, false, Palette {}.osc, false, { 0.0f, 0.0f, width, static_cast<float> (imageHeight) });
    return image;
}

// Brightness the highlight adds to each pixel of the top row.
std::vector<int> highlightGain (float width)
{
    const auto withHighlight = body (width), without = bodyWithoutHighlight (width);
    std::vector<int> gain;
    for (int x = 0; x < imageWidth; ++x)
        gain.push_back (withHighlight.getPixelAt (x, 0).getRed() - without.getPixelAt (x, 0).getRed());
    return gain;
}

TEST (Drawing, ButtonHighlightSpansTheWidthLessFivePixelsAndVanishesOnNarrowBodies)
{
    const struct
    {
        float width;
        int firstFull, lastFull; // columns fully under the highlight; none when first > last
    } cases[] = { { 10.0f, 3, 6 }, { 16.0f, 3, 12 }, { 6.0f, 3, 2 }, { 5.0f, 3, 1 }, { 4.0f, 3, 0 }, { 1.0f, 3, -2 } };

    for (const auto& c : cases)
    {
        const auto gain = highlightGain (c.width);
        // Width 5 gives left == right == 2.5, so no column is covered and every column must show
        // zero gain. Width 1 puts right at -1.5, below left, with the same result.
        const float left = 2.5f, right = c.width - 2.5f;
        for (int x = 0; x < imageWidth; ++x)
        {
            // The fraction of column x (from x to x+1) that lies inside [left, right], clamped to
            // 0..1. Partly covered columns are neither required to be lit nor dark.
            const float covered = std::clamp (std::min (right, x + 1.0f) - std::max (left, static_cast<float> (x)), 0.0f, 1.0f);
            if (x >= c.firstFull && x <= c.lastFull)
            {
                EXPECT_GE (gain[(size_t) x], 5) << "width " << c.width << " column " << x;
            }
            else if (covered == 0.0f)
            {
                EXPECT_EQ (gain[(size_t) x], 0) << "width " << c.width << " column " << x;
            }
        }
    }
}

TEST (Drawing, LitBodyIgnoresHoverAndUnlitHoverLifts)
{
    const auto render = [] (bool lit, bool hover)
    {
        juce::Image image (juce::Image::ARGB, 20, 10, true);
        juce::Graphics g (image);
        drawButtonBody (g, lit, Palette {}.filter, hover, { 0.0f, 0.0f, 20.0f, 10.0f });
        // Samples the centre of the body, away from the edges and the outline.
        return image.getPixelAt (10, 5);
    };
    // A lit body must be pixel-identical with or without hover.
    EXPECT_EQ (render (true, true), render (true, false));
    EXPECT_GT (render (false, true).getBrightness(), render (false, false).getBrightness());
    // Lit reads darker than the unlit idle body.
    EXPECT_LT (render (true, false).getBrightness(), render (false, false).getBrightness());
}

TEST (Drawing, LedLightsInTheLightenedAccent)
{
    const auto centrePixel = [] (bool lit)
    {
        juce::Image image (juce::Image::ARGB, 12, 12, true);
        juce::Graphics g (image);
        // The LED is centred on (6, 6), so the sampled pixel is its middle.
        drawLed (g, lit, Palette {}.env, { 6.0f, 6.0f });
        return image.getPixelAt (6, 6);
    };
    EXPECT_EQ (centrePixel (true), lighten (Palette {}.env, 0.4f).withAlpha());
    // The unlit centre is checked against a fixed colour, not one derived from the accent.
    EXPECT_EQ (centrePixel (false), juce::Colour (0xFF161A1E));
}
} // namespace
} // namespace nimbra::gui
