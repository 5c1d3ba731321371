/*
 * Draws the amp and filter ADSR envelopes side by side and lets each be edited by dragging three
 * dots. EnvelopeShape::of maps the four times and the sustain to fractions of one envelope's
 * width, giving each stage a log share. The *FromPosition functions invert those mappings for
 * dragging. frame() derives the pixel geometry from the component's size, and dotCentre and
 * hitTestDot place dots through it. A press chooses a dot and opens gestures for its parameters,
 * drags write through setParam, and release closes the gestures. The drag and hover fields record
 * the dot being dragged and the dot under the pointer.
 */
#include "gui/displays/EnvDisplay.h"

#include "gui/Fonts.h"

#include <algorithm>
#include <cmath>

namespace nimbra::gui
{
namespace
{
constexpr float levelOneY = 52.0f; // the outline's top, level 1
// This is the horizontal gap between the two envelopes. It is subtracted once from the plot width
// before halving.
constexpr float envelopeGap = 24.0f;
// A dot is hit only when the pointer is strictly within this many pixels of its centre.
constexpr float dotReach = 14.0f;
constexpr float log10Of10001 = 4.0000434f;
// These are the log10 of each longest time plus one: 10000 ms for attack and 20000 ms for decay
// and release. They match the upper clamps in the *FromPosition functions.
constexpr float log10Of20001 = 4.3010516f;
// The shares add to 1, so at every maximum the release ends exactly at the envelope's right edge.
constexpr float attackShare = 0.25f, decayShare = 0.25f, sustainShare = 0.2f, releaseShare = 0.3f;
// The decay and release curves divide by this so that their exponential reaches its target exactly
// at t = 1.
constexpr float oneMinusExpMinus5 = 0.993262f;

// Each row is indexed by envelope (0 amp, 1 filter) and holds the parameters in the order a, d, s,
// r. dotParameters and every paramValue call depend on that order.
const char* const envelopeIds[2][4] = { { "aenv_a", "aenv_d", "aenv_s", "aenv_r" },
                                        { "fenv_a", "fenv_d", "fenv_s", "fenv_r" } };

float logShare (float ms, float log10OfMaximum) noexcept
{
    // 0 ms maps to 0 and the maximum to 1. For example, 99 ms against 20001 gives 2 / 4.301 ≈
    // 0.465.
    return std::log10 (std::max (ms, 0.0f) + 1.0f) / log10OfMaximum;
}

// The time whose log share is u of the stage, or 0 left of the stage; then the range.
float timeFromShare (float u, float log10OfMaximum, float lowest, float highest) noexcept
{
    // Inverts logShare as 10^(u × log) − 1. For example, u = 0.5 against log10Of10001 gives about
    // 99 ms. A u past 1 gives the maximum.
    const float ms = u < 0.0f ? 0.0f : std::pow (10.0f, std::min (u, 1.0f) * log10OfMaximum) - 1.0f;
    return std::clamp (ms, lowest, highest);
}

// "%.0f" that never shows -0.
juce::String wholeNumber (float value)
{
    const auto text = juce::String::formatted ("%.0f", static_cast<double> (value));
    // For example, −0.3 formats as "-0" and is shown as "0".
    return text == "-0" ? juce::String ("0") : text;
}
} // namespace

EnvelopeShape EnvelopeShape::of (float attackMs, float decayMs, float sustain, float releaseMs) noexcept
{
    EnvelopeShape shape;
    // Worked example for (10, 600, 0.75, 350). The attack ends at 0.25 × log10(11) / 4.00004 ≈
    // 0.065, and the decay ends near 0.065 + 0.25 × 0.646 ≈ 0.227.
    shape.attackEnd = logShare (attackMs, log10Of10001) * attackShare;
    shape.decayEnd = shape.attackEnd + logShare (decayMs, log10Of20001) * decayShare;
    shape.sustainLevel = std::clamp (sustain, 0.0f, 1.0f);
    // The sustain stretch is always 0.2 wide, whatever the times. In the example it ends near
    // 0.427, and the release ends near 0.427 + 0.3 × 0.592 ≈ 0.604.
    shape.sustainEnd = shape.decayEnd + sustainShare;
    shape.releaseEnd = shape.sustainEnd + logShare (releaseMs, log10Of20001) * releaseShare;
    return shape;
}

float attackFromPosition (float fraction) noexcept
{
    // Attack is measured from the envelope's left edge, so a fraction of 0.25 gives u = 1, which
    // is 10000 ms. The result is kept within 0.5 to 10000 ms.
    return timeFromShare (fraction / attackShare, log10Of10001, 0.5f, 10000.0f);
}

float decayFromPosition (float fraction, const EnvelopeShape& shape) noexcept
{
    // Decay is measured from the current attack end. A point left of it gives u < 0, which becomes
    // the 1 ms minimum.
    return timeFromShare ((fraction - shape.attackEnd) / decayShare, log10Of20001, 1.0f, 20000.0f);
}

float releaseFromPosition (float fraction, const EnvelopeShape& shape) noexcept
{
    // Release is measured from the end of the sustain stretch. Its minimum is 2 ms.
    return timeFromShare ((fraction - shape.sustainEnd) / releaseShare, log10Of20001, 2.0f, 20000.0f);
}

juce::String envelopeValuesText (float attackMs, float decayMs, float sustain, float releaseMs)
{
    // Sustain is shown as a percentage, so (4, 600, 0.75, 350) reads "4 / 600 / 75% / 350 ms".
    return wholeNumber (attackMs) + " / " + wholeNumber (decayMs) + " / " + wholeNumber (sustain * 100.0f) + "% / "
         + wholeNumber (releaseMs) + " ms";
}

EnvDisplay::EnvDisplay (juce::AudioProcessorValueTreeState& parameters, const ThemeSource& themeSource)
    : ParamView (parameters, themeSource, { "aenv_a", "aenv_d", "aenv_s", "aenv_r", "fenv_a", "fenv_d", "fenv_s", "fenv_r" })
{
}

float EnvDisplay::Frame::left (int envelope) const noexcept
{
    // Envelope 0 starts at plotInset, and envelope 1 starts one width plus the gap further right.
    // For example, with half = 200 the filter envelope starts at plotInset + 224.
    return plotInset + static_cast<float> (envelope) * (half + envelopeGap);
}

EnvDisplay::Frame EnvDisplay::frame() const noexcept
{
    Frame f;
    f.half = (plotWidth (static_cast<float> (getWidth())) - envelopeGap) / 2.0f;
    // The height takes away 34, 14 and 18 pixels in turn, never going below 0. A 200-pixel-tall
    // component gives 134, so the base sits at 52 + 134 = 186.
    f.height = std::max (std::max (std::max (static_cast<float> (getHeight()) - 34.0f, 0.0f) - 14.0f, 0.0f) - 18.0f, 0.0f);
    f.bottom = levelOneY + f.height;
    return f;
}

EnvelopeShape EnvDisplay::envelopeShape (int envelope) const
{
    // envelope must be 0 or 1, because it indexes the two-row table directly.
    const auto& ids = envelopeIds[envelope];
    return EnvelopeShape::of (paramValue (ids[0]), paramValue (ids[1]), paramValue (ids[2]), paramValue (ids[3]));
}

juce::StringArray EnvDisplay::dotParameters (int envelope, int dot)
{
    const auto& ids = envelopeIds[envelope];
    if (dot == 0)
        return { ids[0] };
    // The decay dot moves on both axes: x sets decay and y sets sustain. Any dot other than 0 or 1
    // stands for release.
    if (dot == 1)
        return { ids[1], ids[2] };
    return { ids[3] };
}

juce::Point<float> EnvDisplay::dotCentre (int envelope, int dot) const
{
    const auto f = frame();
    const auto shape = envelopeShape (envelope);
    const float x0 = f.left (envelope);
    if (dot == 0)
        return { x0 + f.half * shape.attackEnd, levelOneY };
    if (dot == 1)
        return { x0 + f.half * shape.decayEnd, f.bottom - shape.sustainLevel * f.height };
    return { x0 + f.half * shape.releaseEnd, f.bottom };
}

// Checks all six dots. It returns the nearest within reach, or a DotRef whose valid flag is false
// when none is close enough.
EnvDisplay::DotRef EnvDisplay::hitTestDot (juce::Point<float> position) const
{
    DotRef nearest;
    float best = dotReach;
    for (int envelope = 0; envelope < 2; ++envelope)
        for (int dot = 0; dot < 3; ++dot)
        {
            // Strictly nearer only, so a tie keeps the earlier dot.
            const float distance = position.getDistanceFrom (dotCentre (envelope, dot));
            if (distance < best)
            {
                best = distance;
                nearest = { envelope, dot, true };
            }
        }
    return nearest;
}

void EnvDisplay::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    drawPanelHeader (w, static_cast<float> (getHeight()), g, "ENVELOPES", "drag the dots", Role::env);
    const auto f = frame();
    for (int envelope = 0; envelope < 2; ++envelope)
        paintEnvelope (g, f, envelope);
}

void EnvDisplay::paintEnvelope (juce::Graphics& g, const Frame& f, int envelope)
{
    const auto& ids = envelopeIds[envelope];
    const float x0 = f.left (envelope);

    g.setColour (juce::Colour (0xFFA3B0BCu));
    g.setFont (font (Weight::bold, 9.5f));
    // The label takes the left 0.4 of the width, and the values take the right 0.7,
    // right-justified.
    g.drawText (envelope == 0 ? "AMP" : "FILTER", juce::Rectangle<float> (x0, 32.0f, 0.4f * f.half, 14.0f),
                juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xCCA3B0BCu));
    // Long times ("2000 / 3000 / 80% / 5000 ms") outgrow a small window's share: narrow the font rather than cut the unit.
    const auto values = envelopeValuesText (paramValue (ids[0]), paramValue (ids[1]), paramValue (ids[2]), paramValue (ids[3]));
    g.setFont (fittedToWidth (font (Weight::regular, 9.0f), values, 0.7f * f.half));
    g.drawText (values, juce::Rectangle<float> (x0 + 0.3f * f.half, 32.0f, 0.7f * f.half, 14.0f), juce::Justification::centredRight,
                false);

    g.setColour (juce::Colour (0x12FFFFFFu));
    // This draws the faint base line at level 0 under the outline.
    g.drawLine (x0, f.bottom, x0 + f.half, f.bottom, 1.0f);

    const auto shape = envelopeShape (envelope);
    const float sustain = shape.sustainLevel;
    std::vector<juce::Point<float>> outline;
    // The outline has 41 attack points, 40 decay points, 1 sustain point and 40 release points,
    // 122 in all.
    outline.reserve (122);
    const auto add = [&] (float x, float level) { outline.push_back ({ x0 + f.half * x, f.bottom - level * f.height }); };
    for (int i = 0; i <= 40; ++i)
    {
        const float t = static_cast<float> (i) / 40.0f;
        // The attack rises from 0 at t = 0 to 1 at t = 1, curving steeply first.
        add (t * shape.attackEnd, 1.0f - std::pow (1.0f - t, 2.2f));
    }
    // Exponential decay and release, scaled to land exactly on their targets at t = 1.
    for (int i = 1; i <= 40; ++i)
    {
        const float t = static_cast<float> (i) / 40.0f;
        // The loop starts at i = 1 because the attack already added the t = 0 point. At t = 1 the
        // level is exactly the sustain level.
        add (shape.attackEnd + t * (shape.decayEnd - shape.attackEnd),
             1.0f + (sustain - 1.0f) * (1.0f - std::exp (-5.0f * t)) / oneMinusExpMinus5);
    }
    // With the decay ending at the sustain level, this single point draws the flat sustain
    // stretch.
    add (shape.sustainEnd, sustain);
    for (int i = 1; i <= 40; ++i)
    {
        const float t = static_cast<float> (i) / 40.0f;
        add (shape.sustainEnd + t * (shape.releaseEnd - shape.sustainEnd),
             sustain * (1.0f - (1.0f - std::exp (-5.0f * t)) / oneMinusExpMinus5));
    }
    const auto accent = accentFor (Palette {}, Role::env);
    drawCurve (g, outline, accent, f.bottom, 0.22f);

    for (int dot = 0; dot < 3; ++dot)
    {
        const DotRef here { envelope, dot, true };
        drawHandle (g, dotCentre (envelope, dot), accent, (drag.valid && drag == here) || (hover.valid && hover == here));
    }
}

void EnvDisplay::mouseDown (const juce::MouseEvent& event)
{
    // Other buttons are ignored, and so is a second press during a drag, so only one set of
    // gestures is ever open.
    if (! event.mods.isLeftButtonDown() || drag.valid)
        return;
    drag = hitTestDot (event.position);
    if (! drag.valid)
        return;
    // These gestures stay open until mouseUp ends them.
    beginGestures (dotParameters (drag.envelope, drag.dot));
    repaint();
}

void EnvDisplay::mouseDrag (const juce::MouseEvent& event)
{
    if (! drag.valid)
        return;
    const auto f = frame();
    const auto& ids = envelopeIds[drag.envelope];
    const auto shape = envelopeShape (drag.envelope);
    // The shape is read before any parameter is set in this event, so decay is measured from the
    // attack end as it stood.
    const float fraction = (event.position.x - f.left (drag.envelope)) / f.half;
    if (drag.dot == 0)
        setParam (ids[0], attackFromPosition (fraction));
    else if (drag.dot == 1)
    {
        setParam (ids[1], decayFromPosition (fraction, shape));
        // Sustain is the height above the base as a share of the plot height. For example, halfway
        // up gives 0.5.
        setParam (ids[2], std::clamp ((f.bottom - event.position.y) / f.height, 0.0f, 1.0f));
    }
    else
        setParam (ids[3], releaseFromPosition (fraction, shape));
}

void EnvDisplay::mouseUp (const juce::MouseEvent&)
{
    if (! drag.valid)
        return;
    // The drag is cleared first so that the repaint drops its highlight.
    drag = {};
    endGestures();
    repaint();
}

void EnvDisplay::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto hit = hitTestDot (event.position);
    if (! hit.valid)
        return;
    // Double-clicking the decay dot resets both decay and sustain.
    resetToDefault (dotParameters (hit.envelope, hit.dot));
    repaint();
}

void EnvDisplay::mouseMove (const juce::MouseEvent& event)
{
    const auto hit = hitTestDot (event.position);
    // The pointing hand, as on the filter's handle: on Linux the framework builds
    // its dragging hand by decoding a built-in GIF with a read out of bounds.
    setMouseCursor (hit.valid ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // Redraws only when the hovered dot changes, so movement within one dot's reach does not
    // repaint.
    if (hit != hover)
    {
        hover = hit;
        repaint();
    }
}

void EnvDisplay::mouseExit (const juce::MouseEvent&)
{
    hover = {};
    repaint();
}
} // namespace nimbra::gui
