/*
 * Binds a display component to its parameters: the constructor listens to each watched ID, every
 * change schedules an asynchronous repaint, and the destructor undoes both. Reads come straight
 * from the tree's atomic raw values at paint time. Edits go through the parameter objects, so the
 * host sees normalised values and change gestures. openGestures records the gestures beginGestures
 * opened, so endGestures can close them and resetToDefault can join them. The free functions after
 * the class are the drawing and formatting helpers the displays share.
 */
#include "gui/displays/ParamView.h"

#include "gui/Fonts.h"

#include <algorithm>
#include <cmath>

namespace nimbra::gui
{
ParamView::ParamView (juce::AudioProcessorValueTreeState& tree, const ThemeSource& theme, juce::StringArray ids)
    : parameterTree (tree), viewTheme (theme), watchedIds (std::move (ids))
{
    for (const auto& id : watchedIds)
        parameterTree.addParameterListener (id, this);
}

ParamView::~ParamView()
{
    // Cancelling first keeps a queued update from reaching repaint on a component being destroyed,
    // and removing the listeners stops the tree from calling back into it.
    cancelPendingUpdate();
    for (const auto& id : watchedIds)
        parameterTree.removeParameterListener (id, this);
}

void ParamView::parameterChanged (const juce::String&, float)
{
    // May run on the audio thread; triggerAsyncUpdate only posts, and repeated calls made before
    // the message thread handles one collapse into a single handleAsyncUpdate.
    triggerAsyncUpdate();
}

void ParamView::handleAsyncUpdate()
{
    repaint();
}

juce::RangedAudioParameter& ParamView::parameter (const juce::String& parameterId) const
{
    auto* found = parameterTree.getParameter (parameterId);
    jassert (found != nullptr); // the IDs are the displays' own constants
    return *found;
}

float ParamView::paramValue (const juce::String& parameterId) const
{
    const auto* raw = parameterTree.getRawParameterValue (parameterId);
    // A relaxed load is enough for drawing; an unknown ID reads as 0.
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f;
}

void ParamView::setParam (const juce::String& parameterId, float plainValue)
{
    auto& target = parameter (parameterId);
    const auto& range = target.getNormalisableRange();
    // The snapped plain value is converted to the 0..1 form setValueNotifyingHost takes; the
    // repaint happens now rather than waiting for the listener's async update.
    target.setValueNotifyingHost (range.convertTo0to1 (snapToRange (range, plainValue)));
    repaint();
}

void ParamView::beginGestures (const juce::StringArray& parameterIds)
{
    // Closing first means a new drag never leaves an earlier gesture open; the pointers are kept
    // so the same parameters are ended later.
    endGestures();
    for (const auto& id : parameterIds)
    {
        auto& target = parameter (id);
        target.beginChangeGesture();
        openGestures.push_back (&target);
    }
}

void ParamView::endGestures()
{
    for (auto* open : openGestures)
        open->endChangeGesture();
    openGestures.clear();
}

void ParamView::resetToDefault (const juce::StringArray& parameterIds)
{
    for (const auto& id : parameterIds)
    {
        auto& target = parameter (id);
        // getDefaultValue is already normalised, so it goes to setValueNotifyingHost as is; a
        // parameter already in a drag's gesture gets no nested begin and end.
        const auto inOpenGesture = std::find (openGestures.begin(), openGestures.end(), &target) != openGestures.end();
        if (! inOpenGesture)
            target.beginChangeGesture();
        target.setValueNotifyingHost (target.getDefaultValue());
        if (! inOpenGesture)
            target.endChangeGesture();
    }
}

float snapToRange (const juce::NormalisableRange<float>& range, float value)
{
    // The range's snap function where it has one, else its interval; either may
    // hand back a value outside the range.
    value = range.snapToLegalValue (value);
    // The upper bound is max(start, end) so that clamp's low ≤ high holds even if end is below
    // start.
    return std::clamp (value, range.start, std::max (range.start, range.end));
}

float plotWidth (float componentWidth) noexcept
{
    return std::max (std::max (componentWidth - plotInset, 0.0f) - plotInset, 0.0f);
}

juce::String fixedText (double value, int decimals)
{
    auto text = juce::String::formatted ("%.*f", decimals, value);
    // Example: -0.004 with 2 decimals formats as "-0.00", and the rest is only zeros and dots, so
    // the minus is dropped; -0.01 keeps it.
    if (text.startsWithChar ('-') && text.substring (1).containsOnly ("0."))
        text = text.substring (1);
    return text;
}

std::uint8_t alphaOf (float opacity) noexcept
{
    // Clamping first keeps the byte from wrapping: 0.5 gives 127.5, which rounds to 128.
    return static_cast<std::uint8_t> (std::lround (std::clamp (opacity, 0.0f, 1.0f) * 255.0f));
}

namespace
{
// The panel's top-to-bottom gradient, one solid band per device pixel row: the same
// picture as a gradient fill at a fraction of its cost, which on a large
// high-density panel is most of the whole paint.
void fillVerticalGradient (juce::Graphics& g, float w, float h, float corner, juce::Colour top, juce::Colour bottom)
{
    if (w <= 0.0f || h <= 0.0f)
        return;
    // The saved state removes the rounded clip when this returns, so later drawing is not confined
    // to the panel's outline.
    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, w, h, corner);
    g.reduceClipRegion (outline);

    // Rows are one device pixel tall, so at scale 2 each band is 0.5 logical px; each band takes
    // the colour at its middle, and the last band is cut to end at h.
    const auto scale = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.01f);
    const auto row = 1.0f / scale;
    for (float y = 0.0f; y < h; y += row)
    {
        g.setColour (top.interpolatedWith (bottom, std::clamp ((y + 0.5f * row) / h, 0.0f, 1.0f)));
        g.fillRect (0.0f, y, w, std::min (row, h - y));
    }
}
} // namespace

void drawPanelHeader (float w, float h, juce::Graphics& g, const juce::String& title, const juce::String& subtitle,
                      Role role)
{
    constexpr float corner = 3.0f;
    fillVerticalGradient (g, w, h, corner, juce::Colour (0xFF101419), juce::Colour (0xFF1C232A));

    g.setColour (juce::Colour (0xCC000000));
    // Inset by half a pixel so the 1 px outline falls on whole pixels; sizes are floored at zero
    // for tiny components.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), corner, 1.0f);

    g.setColour (juce::Colour (0x12FFFFFF));
    g.fillRect (3.0f, h - 1.0f, std::max (w - 6.0f, 0.0f), 1.0f);

    const Palette palette;
    g.setColour (accentFor (palette, role).withAlpha());
    g.setFont (font (Weight::bold, 10.5f));
    // The title box starts 14 px in and spans 60 % of the width; the subtitle box runs from 40 %
    // to 14 px short of the right edge, right-justified.
    g.drawText (title, juce::Rectangle<float> (14.0f, 8.0f, 0.6f * w, 18.0f), juce::Justification::centredLeft, false);

    g.setColour (palette.text.withAlpha());
    g.setFont (font (Weight::semiBold, 10.5f));
    g.drawText (subtitle, juce::Rectangle<float> (0.4f * w, 8.0f, std::max (0.6f * w - 14.0f, 0.0f), 18.0f),
                juce::Justification::centredRight, false);
}

void drawCurve (juce::Graphics& g, const std::vector<juce::Point<float>>& points, Rgb colour, float baseY,
                float fillOpacity)
{
    // Fewer than two points make no line, so nothing is drawn.
    if (points.size() < 2)
        return;

    juce::Path line;
    line.preallocateSpace (static_cast<int> (points.size()) * 3 + 8);
    line.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        line.lineTo (points[i]);

    if (fillOpacity > 0.0f)
    {
        // The fill copies the line and closes it down to baseY at both ends; the stroke comes
        // after, so it sits on top.
        auto area = line;
        area.lineTo (points.back().x, baseY);
        area.lineTo (points.front().x, baseY);
        area.closeSubPath();
        g.setColour (colour.withAlpha (alphaOf (fillOpacity)));
        g.fillPath (area);
    }

    g.setColour (colour.withAlpha());
    g.strokePath (line, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawHandle (juce::Graphics& g, juce::Point<float> centre, Rgb accent, bool active)
{
    // Three discs: a translucent halo 5 px wider, the solid marker, then a dark centre of radius
    // 2.
    const auto radius = active ? 8.0f : 6.0f;
    const auto circle = [&] (float r) { return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre); };

    g.setColour (accent.withAlpha (active ? 0x4c : 0x2e));
    g.fillEllipse (circle (radius + 5.0f));
    g.setColour (accent.withAlpha());
    g.fillEllipse (circle (radius));
    g.setColour (juce::Colour (0xFF262D34));
    g.fillEllipse (circle (2.0f));
}

void drawCentreLine (juce::Graphics& g, float width, float y)
{
    g.setColour (juce::Colour (0x12FFFFFF));
    g.drawLine (plotInset, y, plotInset + plotWidth (width), y, 1.0f);
}
} // namespace nimbra::gui
