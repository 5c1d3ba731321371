/*
 * Paints a parameter knob from its normalised value: a label plate or pill, a dial whose static
 * body comes from a cached image, a dark 270-degree track with the value arc and a pointer, and
 * the value text. The cached body is redrawn only when the palette object or the dial's device
 * pixel size changes, so each repaint draws only the arc, pointer and text over the image.
 * Hovering or dragging brightens the arc and pointer.
 */
#include "gui/Knob.h"

#include "gui/Drawing.h"

#include <cmath>

namespace nimbra::gui
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float arcStart = 1.25f * pi;  // clockwise from twelve o'clock: lower left
constexpr float arcSweep = 1.5f * pi;   // 270 degrees
constexpr float valueTextTop = Knob::dialDiameter + 23.50390625f;
constexpr float valueTextHeight = 13.3203125f;

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, roundStroke (1.5f));
}

// The static dial in dial units (0 to D): shadow, metal ring, well, cap and its rim.
void drawDialBody (juce::Graphics& g, float r)
{
    // The shadow extends past the ring by half a unit at the sides and one and a half at the
    // bottom, none at the top.
    g.setColour (juce::Colour (0x4C000000));
    g.fillEllipse (3.5f, 4.5f, 2.0f * r - 7.0f, 2.0f * r - 7.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFD4DBE1), r, 4.0f, juce::Colour (0xFF6E7984), r, 2.0f * r - 4.0f, false));
    g.fillEllipse (4.0f, 4.0f, 2.0f * r - 8.0f, 2.0f * r - 8.0f);

    // Each later layer is inset further from the dial's edge (4, 6, then 7 units), so the earlier
    // ones remain as rings around it.
    g.setColour (juce::Colour (0xFF111417));
    g.fillEllipse (6.0f, 6.0f, 2.0f * r - 12.0f, 2.0f * r - 12.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF646E77), r, 7.0f, juce::Colour (0xFF4C555E), r, 2.0f * r - 7.0f, false));
    g.fillEllipse (7.0f, 7.0f, 2.0f * r - 14.0f, 2.0f * r - 14.0f);

    g.setColour (juce::Colour (0x2EFFFFFF));
    g.drawEllipse (7.5f, 7.5f, 2.0f * r - 15.0f, 2.0f * r - 15.0f, 1.0f);
}
} // namespace

// An empty label falls back to the parameter's name, limited to 64 characters.
Knob::Knob (juce::RangedAudioParameter& parameter, const ThemeSource& themeSource, Role knobRole, const juce::String& labelText)
    : ParamKnob (parameter, themeSource), role (knobRole), label (labelText.isEmpty() ? parameter.getName (64) : labelText)
{
}

Knob::~Knob() = default;

void Knob::paint (juce::Graphics& g)
{
    const auto& palette = theme.palette();
    const float w = static_cast<float> (getWidth());
    const float v = param.getValue();
    const auto accent = accentFor (palette, role);
    const bool lit = dragging || isMouseOver (false);

    // Compact puts the value text on top, narrowed to the knob's width, and the label in a dark
    // pill below the dial; otherwise the label sits on a plate above and the value text below.
    if (compact)
    {
        g.setColour (palette.text.withAlpha());
        const auto valueText = param.getCurrentValueAsText();
        g.setFont (fittedToWidth (font (Weight::semiBold, 10.5f), valueText, w));
        g.drawText (valueText, juce::Rectangle<float> (0.0f, 1.0f, w, 13.50390625f), juce::Justification::centred, false);

        drawDial (g, v, accent, lit);

        const float y2 = valueTextTop;
        g.setColour (juce::Colour (0xFF3C444C));
        g.fillRoundedRectangle ({ 2.0f, y2, std::max (0.0f, w - 4.0f), valueTextHeight }, 3.0f);
        g.setColour (juce::Colour (0x80000000));
        g.drawRoundedRectangle ({ 2.5f, y2 + 0.5f, std::max (0.0f, w - 5.0f), valueTextHeight - 1.0f }, 3.0f, 1.0f);
        drawShadowedText (g, label, Weight::bold, { 0.0f, y2, w, valueTextHeight }, 9.5f);
    }
    else
    {
        g.setColour (palette.plate.withAlpha());
        g.fillRoundedRectangle ({ 2.0f, 0.0f, std::max (0.0f, w - 4.0f), 15.50390625f }, 3.0f);
        g.setColour (juce::Colour (0x40000000));
        g.drawRoundedRectangle ({ 2.5f, 0.5f, std::max (0.0f, w - 5.0f), 14.50390625f }, 3.0f, 1.0f);
        drawShadowedText (g, label, Weight::semiBold, { 0.0f, 2.0f, w, 11.50390625f }, 9.5f);

        drawDial (g, v, accent, lit);

        drawShadowedText (g, param.getCurrentValueAsText(), Weight::semiBold, { 0.0f, valueTextTop, w, valueTextHeight }, 11.0f);
    }

    if (showsFocusRing())
        drawFocusRing (g, accent, getLocalBounds().toFloat(), 4.0f);
}

void Knob::refreshDialCache (juce::Graphics& g, const Palette& palette)
{
    // Device pixels, rounded up: the 40-unit dial becomes a 60-pixel image at scale 1.5 and an
    // 80-pixel one at scale 2.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int pixels = std::max (1, static_cast<int> (std::ceil (scale * dialDiameter)));
    // The image is reused only for the same palette object and the same pixel size, so a palette
    // change or a new pixel density redraws it.
    if (dialCachePalette == &palette && dialCache.isValid() && dialCache.getWidth() == pixels)
        return;

    juce::Image image (juce::Image::ARGB, pixels, pixels, true);
    {
        juce::Graphics cg (image);
        // Maps dial units onto image pixels, so drawDialBody always draws in units 0 to 40.
        cg.addTransform (juce::AffineTransform::scale (static_cast<float> (pixels) / dialDiameter));
        drawDialBody (cg, dialDiameter / 2.0f);
    }
    dialCache = image;
    dialCachePalette = &palette;
}

void Knob::drawDial (juce::Graphics& g, float value, Rgb accent, bool lit)
{
    const float r = dialDiameter / 2.0f;
    const float x0 = (static_cast<float> (getWidth()) - dialDiameter) / 2.0f;
    const juce::Point<float> c (x0 + r, dialTop + r);

    refreshDialCache (g, theme.palette());
    g.drawImage (dialCache, { x0, dialTop, dialDiameter, dialDiameter });

    g.setColour (juce::Colour (0x59000000));
    strokeArc (g, c, r - 1.25f, arcStart, arcStart + arcSweep);

    // Values above 1 are capped for both the arc and the pointer. At or near zero the arc is
    // skipped, leaving only the track.
    const float shown = std::min (value, 1.0f);
    if (value > 0.0001f)
    {
        g.setColour (accent.withAlpha (lit ? 0xFF : 0xD9));
        strokeArc (g, c, r - 1.25f, arcStart, arcStart + arcSweep * shown);
    }

    // Measured from the positive x axis toward y down: 3π/4 is the arc's start.
    const float angle = value < 0.0f ? 0.75f * pi : 0.75f * pi + arcSweep * shown;
    // At value 0.5 the angle is 0.75π + 0.75π = 1.5π, so the direction is (0, −1) and the pointer
    // points straight up, where the arc ends at 1.25π + 0.75π, twelve o'clock. A negative value
    // pins the pointer at the start.
    const juce::Point<float> direction (std::cos (angle), std::sin (angle));
    const float rc = r - 7.0f;
    g.setColour ((lit ? lighten (accent, 0.4f) : accent).withAlpha());
    juce::Path pointer;
    // rc is the cap's radius; the pointer runs from 45 percent of it to 1.5 units inside the cap's
    // edge.
    pointer.startNewSubPath (c + direction * (0.45f * rc));
    pointer.lineTo (c + direction * (rc - 1.5f));
    g.strokePath (pointer, roundStroke (2.0f));
}
} // namespace nimbra::gui
