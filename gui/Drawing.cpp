/*
 * Paints the shared widget pieces (captions, metal button bodies, indicator lamps and focus rings)
 * straight into a juce::Graphics using the theme's Rgb colours and fonts. Each function keeps no
 * state and draws only within, or just around, the area or point it is given. Captions shrink
 * their font to the area's width instead of clipping. Button bodies stack a gradient fill, a top
 * highlight, a dark outline and, when lit, an accent rim, all sharing one corner radius.
 */
#include "gui/Drawing.h"

namespace nimbra::gui
{
namespace
{
// The fill, outline and accent rim of every button body share this radius, so the three layers
// line up.
constexpr float bodyCorner = 2.5f;
} // namespace

void drawShadowedText (juce::Graphics& g, const juce::String& text, Weight weight, juce::Rectangle<float> area,
                       float pointHeight, Rgb colour)
{
    // fittedToWidth narrows the font to the area's width, so a long caption shrinks rather than
    // being cut, and drawText is told not to add an ellipsis.
    const auto captionFont = fittedToWidth (font (weight, pointHeight), text, area.getWidth());
    g.setFont (captionFont);
    g.setColour (juce::Colour (0x73000000));
    // The shadow is drawn first, one pixel lower, so the caption drawn next covers all of it but
    // its lower edge.
    g.drawText (text, area.translated (0.0f, 1.0f), juce::Justification::centred, false);
    g.setColour (colour.withAlpha());
    g.drawText (text, area, juce::Justification::centred, false);
}

void drawLitCaption (juce::Graphics& g, const juce::String& text, Rgb accent, juce::Rectangle<float> area)
{
    g.setColour (lighten (accent, 0.3f).withAlpha());
    g.setFont (fittedToWidth (font (Weight::bold, 10.0f), text, area.getWidth()));
    g.drawText (text, area, juce::Justification::centred, false);
}

void drawButtonBody (juce::Graphics& g, bool lit, Rgb accent, bool hover, juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    const float t = (hover && ! lit) ? 0.08f : 0.0f;
    // Hover lifts the unlit gradient toward white.
    const auto top = lit ? juce::Colour (0xFF22313E) : lighten (rgbOf (0xFF5B656E), t).withAlpha();
    const auto bottom = lit ? juce::Colour (0xFF161F28) : lighten (rgbOf (0xFF3A4249), t).withAlpha();
    // Both gradient points sit at x 0, so the gradient runs only vertically, from the area's top
    // edge to its bottom edge.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, y, bottom, 0.0f, y + h, false));
    g.fillRoundedRectangle (area, bodyCorner);

    g.setColour (juce::Colour (lit ? 0x0FFFFFFFu : 0x2EFFFFFFu));
    // A one-pixel highlight runs along the top edge, inset 2.5 pixels each side to stay off the
    // rounded corners. The max keeps the width at zero for bodies under 5 pixels wide.
    g.fillRect (juce::Rectangle<float> (x + 2.5f, y, std::max (0.0f, w - 5.0f), 1.0f));

    g.setColour (juce::Colour (0xBF000000));
    // Insetting by half a pixel puts the one-pixel stroke on whole pixels inside the area rather
    // than straddling its edge.
    g.drawRoundedRectangle ({ x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f) }, bodyCorner, 1.0f);

    if (lit)
    {
        g.setColour (accent.withAlpha (0x8C));
        // The rim sits one pixel inside the dark outline, so both stay visible.
        g.drawRoundedRectangle ({ x + 1.5f, y + 1.5f, std::max (0.0f, w - 3.0f), std::max (0.0f, h - 3.0f) }, bodyCorner, 1.0f);
    }
}

void drawLed (juce::Graphics& g, bool lit, Rgb accent, juce::Point<float> centre)
{
    auto dot = juce::Colour (0xFF161A1E);
    if (lit)
    {
        g.setColour (accent.withAlpha (0x4C));
        // A 9-pixel halo behind the 4.4-pixel dot; unlit lamps get only the dark dot.
        g.fillEllipse (centre.x - 4.5f, centre.y - 4.5f, 9.0f, 9.0f);
        dot = lighten (accent, 0.4f).withAlpha();
    }
    g.setColour (dot);
    g.fillEllipse (centre.x - 2.2f, centre.y - 2.2f, 4.4f, 4.4f);
}

void drawFocusRing (juce::Graphics& g, Rgb accent, juce::Rectangle<float> area, float cornerSize)
{
    g.setColour (lighten (accent, 0.4f).withAlpha (0xE6));
    // The 2-pixel stroke is centred 1 pixel in, so it covers the outermost 2 pixels of the area
    // and nothing outside it.
    g.drawRoundedRectangle (area.reduced (1.0f), cornerSize, 2.0f);
}
} // namespace nimbra::gui
