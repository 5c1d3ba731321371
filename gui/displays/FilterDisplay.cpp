/*
 * Draws the filter page's response curve and one handle that sets cutoff (x) and resonance (y).
 * filterMagnitude is a closed-form gain model per filter type. FilterPlot maps hertz and decibels
 * to pixels and back. FilterDisplay paints 241 samples of the model and places the handle at the
 * cutoff and at the response there. A press or drag runs setFromMouse through the inverse mappings
 * between begin and end gestures. The dragging and hovering flags only choose the handle's
 * highlight.
 */
#include "gui/displays/FilterDisplay.h"

#include "gui/Fonts.h"

#include "plugin/ParameterText.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace nimbra::gui
{
namespace
{
constexpr float plotLeft = plotInset;
constexpr float plotTop = 34.0f;
// This is ln(1000), the three decades from 20 Hz to 20 kHz.
constexpr float lnThousand = 6.907755f;
constexpr float handleReach = 14.0f; // hover distance around the handle
constexpr int responsePoints = 241;

const char* const typeNames[] = { "LADDER LP 24", "LP 12", "BP 12", "HP 12" };
} // namespace

float filterMagnitude (int type, float frequency, float cutoff, float resonance) noexcept
{
    using Complex = std::complex<float>;
    // w is the frequency relative to the cutoff, and the cutoff is floored at 1 Hz so the division
    // stays finite.
    const float w = frequency / std::max (cutoff, 1.0f);
    const Complex s (0.0f, w);
    Complex numerator, denominator;
    if (type == 0)
    {
        const Complex pole = 1.0f / (1.0f + s);
        // Four one-pole low-passes, 1 / (1 + s), in series. At w = 1 each pole is 1 / (1 + j), so
        // pole4 is 1 / (−4) = −0.25.
        const Complex pole4 = (pole * pole) * (pole * pole);
        // Feedback runs from 0 to 4. At 4 the denominator is 1 − 0.25 × 4 = 0 at the cutoff, which
        // is why the floor below exists.
        const float feedback = resonance < 0.0f ? 0.0f : 4.0f * std::min (resonance, 1.0f);
        denominator = 1.0f + feedback * pole4;
        // Near full resonance the loop's denominator all but vanishes at the cutoff;
        // the floor keeps the peak finite.
        if (std::abs (denominator) < 0.05f)
            denominator = 0.05f;
        // At DC pole4 is 1, so the gain is (1 + f/2) / (1 + f). For f = 4 that is 3 / 5.
        numerator = (1.0f + 0.5f * feedback) * pole4; // makes up the pass-band loss of feedback
    }
    else
    {
        // Damping runs from 2 at resonance 0 to 0.04 at resonance 1. The low-pass gain at w = 1 is
        // 1 / damping, so 0.5 (−6 dB) at resonance 0 and 25 at resonance 1, which is capped to 20.
        const float damping = resonance < 0.0f ? 2.0f : 2.0f - 1.96f * std::min (resonance, 1.0f);
        denominator = Complex (1.0f - w * w, damping * w);
        if (type == 2)
            numerator = damping * s; // 0 dB at the centre whatever the resonance
        else if (type == 3)
            numerator = -w * w;
        else
            numerator = 1.0f;
    }
    // A gain of 20 is about +26 dB, already above the plot's +24 dB top.
    return std::min (std::abs (numerator / denominator), 20.0f);
}

FilterPlot FilterPlot::of (float componentWidth, float componentHeight) noexcept
{
    return { plotWidth (componentWidth),
             std::max (std::max (componentHeight - 34.0f, 0.0f) - 14.0f, 0.0f) };
}

float FilterPlot::xOfFrequency (float hz) const noexcept
{
    // 20 Hz maps to plotLeft, 20 kHz to plotLeft + width, and about 632 Hz to the middle. The
    // 0.001 floor keeps the log defined.
    return plotLeft + width * std::log (std::max (hz, 0.001f) / 20.0f) / lnThousand;
}

float FilterPlot::yOfDecibels (float dB) const noexcept
{
    // +24 dB maps to the top, −48 dB to the bottom, and 0 dB to a third of the way down. Anything
    // outside that range is clamped.
    const float n = std::clamp ((24.0f - dB) / 72.0f, 0.0f, 1.0f);
    return plotTop + height * n;
}

float FilterPlot::zeroDecibelY() const noexcept
{
    return plotTop + height / 3.0f;
}

float FilterPlot::resonanceHandleY (int type, float resonance) const noexcept
{
    if (type == 2)
        return plotTop + (height / 3.0f) * (1.0f - std::clamp (resonance, 0.0f, 1.0f));
    // Evaluates the model at its own cutoff, w = 1. For the LP 12 that is −6 dB at resonance 0,
    // rising until it is clamped to the top.
    return yOfDecibels (20.0f * std::log10 (filterMagnitude (type, 1000.0f, 1000.0f, resonance)));
}

float FilterPlot::cutoffAt (float x) const noexcept
{
    const float u = (x - plotLeft) / width;
    if (! (u >= 0.0f)) // also a zero-width plot
        return 20.0f;
    // For example, u = 0.5 gives 632 Hz, and anything right of the plot gives 20 kHz.
    return 20.0f * std::pow (1000.0f, std::min (u, 1.0f));
}

float FilterPlot::resonanceAt (int type, float y) const noexcept
{
    if (y >= resonanceHandleY (type, 0.0f))
        return 0.0f;
    // Below the resonance-0 handle the result is 0. Within half a pixel of the resonance-1 handle,
    // or above it, the result is 1.
    if (y <= resonanceHandleY (type, 1.0f) + 0.5f)
        return 1.0f;
    // The handle rises with resonance, so bisect for the resonance whose handle is at y.
    float low = 0.0f, high = 1.0f;
    // Forty halvings shrink the interval far below float precision.
    for (int step = 0; step < 40; ++step)
    {
        const float middle = 0.5f * (low + high);
        // A smaller y means the point is higher on screen and so needs more resonance, which moves
        // the lower bound up.
        if (y < resonanceHandleY (type, middle))
            low = middle;
        else
            high = middle;
    }
    return 0.5f * (low + high);
}

juce::String filterTitle (int type)
{
    return juce::String ("FILTER") + wideSeparator + typeNames[std::clamp (type, 0, 3)];
}

juce::String filterSubtitle (float cutoffHz, float resonance)
{
    // For example, a resonance of 0.42 shows as "RES 42%".
    return parameterText::formatHz (cutoffHz) + "   RES " + juce::String::formatted ("%.0f%%", static_cast<double> (resonance * 100.0f));
}

FilterDisplay::FilterDisplay (juce::AudioProcessorValueTreeState& parameters, const ThemeSource& themeSource)
    : ParamView (parameters, themeSource, { "cutoff", "res", "f_type", "drive" })
{
}

FilterPlot FilterDisplay::plot() const noexcept
{
    return FilterPlot::of (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
}

int FilterDisplay::type() const noexcept
{
    // The type is rounded and clamped to 0–3, so it always indexes the four types.
    return std::clamp (static_cast<int> (std::lround (paramValue ("f_type"))), 0, 3);
}

float FilterDisplay::resonanceHandleY (float resonance) const noexcept
{
    return plot().resonanceHandleY (type(), resonance);
}

juce::Point<float> FilterDisplay::handleCentre() const noexcept
{
    return { plot().xOfFrequency (paramValue ("cutoff")), resonanceHandleY (paramValue ("res")) };
}

void FilterDisplay::setFromMouse (juce::Point<float> position)
{
    const auto frame = plot();
    const float resonance = frame.resonanceAt (type(), position.y);
    setParam ("cutoff", frame.cutoffAt (position.x));
    setParam ("res", resonance);
}

void FilterDisplay::paint (juce::Graphics& g)
{
    const int filterType = type();
    const float cutoff = paramValue ("cutoff");
    const float resonance = paramValue ("res");
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const auto frame = FilterPlot::of (w, h);
    const float bottom = plotTop + frame.height;
    const auto grid = juce::Colour (0x12FFFFFFu);

    drawPanelHeader (w, h, g, filterTitle (filterType), filterSubtitle (cutoff, resonance), Role::filter);

    // Each fraction is ln(f / 20) / ln(1000). For 100 Hz that is ln 5 / ln 1000 ≈ 0.233, for 1 kHz
    // ≈ 0.566 and for 10 kHz ≈ 0.900.
    const std::pair<float, const char*> decades[] = { { 0.23299f, "100" }, { 0.56632f, "1k" }, { 0.89966f, "10k" } };
    g.setFont (font (Weight::regular, 9.0f));
    for (const auto& [fraction, label] : decades)
    {
        const float x = plotLeft + frame.width * fraction;
        g.setColour (grid);
        g.drawLine (x, plotTop, x, bottom, 1.0f);
        g.setColour (juce::Colour (0xB2A3B0BCu));
        g.drawText (label, juce::Rectangle<float> (x + 3.0f, bottom - 14.0f, 30.0f, 12.0f), juce::Justification::centredLeft, false);
    }
    g.setColour (grid);
    g.drawLine (plotLeft, frame.zeroDecibelY(), plotLeft + frame.width, frame.zeroDecibelY(), 1.0f);

    std::vector<juce::Point<float>> curve;
    curve.reserve (responsePoints);
    for (int i = 0; i < responsePoints; ++i)
    {
        const float t = static_cast<float> (i) / static_cast<float> (responsePoints - 1);
        const float hz = 20.0f * std::pow (1000.0f, t);
        // Near-silent gains reach −120 dB, which yOfDecibels clamps to the bottom of the plot.
        const float dB = 20.0f * std::log10 (std::max (filterMagnitude (filterType, hz, cutoff, resonance), 0.000001f));
        curve.push_back ({ plotLeft + frame.width * t, frame.yOfDecibels (dB) });
    }
    const auto accent = accentFor (Palette {}, Role::filter);
    drawCurve (g, curve, accent, bottom, 0.22f);
    drawHandle (g, { frame.xOfFrequency (cutoff), frame.resonanceHandleY (filterType, resonance) }, accent, dragging || hovering);
}

void FilterDisplay::mouseDown (const juce::MouseEvent& event)
{
    // Other buttons and a second press during a drag are ignored.
    if (! event.mods.isLeftButtonDown() || dragging)
        return;
    dragging = true;
    beginGestures ({ "cutoff", "res" });
    // The press is applied at once and is not checked against the handle, so a click anywhere
    // moves the handle there.
    setFromMouse (event.position);
}

void FilterDisplay::mouseDrag (const juce::MouseEvent& event)
{
    if (dragging)
        setFromMouse (event.position);
}

void FilterDisplay::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    endGestures();
    repaint();
}

void FilterDisplay::mouseDoubleClick (const juce::MouseEvent&)
{
    // A double-click anywhere on the display resets both cutoff and resonance.
    resetToDefault ({ "cutoff", "res" });
    repaint();
}

void FilterDisplay::mouseMove (const juce::MouseEvent& event)
{
    // The hover highlight turns on within 14 pixels of the handle, and the display repaints only
    // when that state changes.
    const bool near = event.position.getDistanceFrom (handleCentre()) < handleReach;
    if (near != hovering)
    {
        hovering = near;
        repaint();
    }
}

void FilterDisplay::mouseExit (const juce::MouseEvent&)
{
    // Leaving the component always clears the highlight.
    hovering = false;
    repaint();
}
} // namespace nimbra::gui
