/*
 * Draws one second of the LFO. lfoCurve samples lfoShapeValue at 601 evenly spaced times and maps
 * the values into the plot. The display then adds the header, the centre line and that curve,
 * reading the shape index and the rate at paint time.
 */
#include "gui/displays/LfoDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nimbra::gui
{
namespace
{
constexpr int segments = 600;

float plotHeight (float height) noexcept
{
    // Height left after 34 px of header and 26 px more, floored at zero; centreY puts its middle
    // 40 px below the top.
    return std::max (std::max (height - 34.0f, 0.0f) - 26.0f, 0.0f);
}

float centreY (float height) noexcept
{
    return 40.0f + plotHeight (height) / 2.0f;
}

// A repeatable step per cycle, so the picture stays put between repaints.
float sampleAndHold (int cycle) noexcept
{
    // Shifts and XORs scramble the cycle number so neighbouring cycles get unrelated steps; a zero
    // state would stay zero through the shifts, so it is replaced by 1.
    auto x = static_cast<std::uint32_t> (cycle) * 7919u + 7u;
    if (x == 0)
        x = 1;
    for (int step = 0; step < 2; ++step)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
    }
    // The top 24 bits divided by 2^24 give 0 up to just under 1, which is then stretched to -1..1.
    return static_cast<float> (x >> 8) / 16777216.0f * 2.0f - 1.0f;
}
} // namespace

float lfoShapeValue (int shape, int cycle, float f) noexcept
{
    switch (shape)
    {
        case 0: return std::sin (juce::MathConstants<float>::twoPi * f);
        // Triangle is 1 at phase 0.5 and -1 at 0 and 1, so at 0.25 it is 0; the saw falls from 1
        // to -1, and the square is 1 for the first half.
        case 1: return 1.0f - 4.0f * std::abs (f - 0.5f);
        case 2: return 1.0f - 2.0f * f;
        case 3: return f < 0.5f ? 1.0f : -1.0f;
        case 4: return sampleAndHold (cycle);
        default: return 0.0f;
    }
}

std::vector<juce::Point<float>> lfoCurve (int shape, float rateHz, float width, float height)
{
    // Clamping the rate here keeps at least three quarters of a cycle and at most 30 cycles in
    // view.
    const auto cycles = std::clamp (rateHz, 0.75f, 30.0f);
    const auto plotW = plotWidth (width);
    const auto y0 = centreY (height);
    const auto amplitude = 0.45f * plotHeight (height);

    std::vector<juce::Point<float>> points;
    points.reserve (segments + 1);
    for (int i = 0; i <= segments; ++i)
    {
        const auto t = static_cast<float> (i) / segments;
        // p counts cycles from the left edge; its whole part picks the cycle, which sample and
        // hold uses, and the rest is the phase. Example: 2 Hz at t 0.6 gives p 1.2, cycle 1, phase
        // 0.2.
        const auto p = cycles * t;
        const auto k = std::floor (p);
        const auto v = lfoShapeValue (shape, static_cast<int> (k), p - k);
        // Amplitude is 0.45 of the plot height, so a value of ±1 spans 90 % of the plot.
        points.emplace_back (plotInset + plotW * t, y0 - v * amplitude);
    }
    return points;
}

LfoDisplay::LfoDisplay (juce::AudioProcessorValueTreeState& parameters, const ThemeSource& themeSource)
    : ParamView (parameters, themeSource, { "lfo_wave", "lfo_rate", "lfo_retrig" })
{
}

juce::String LfoDisplay::headerTitle() const
{
    static const juce::StringArray shapes { "SINE", "TRIANGLE", "SAW", "SQUARE", "SAMPLE & HOLD" };
    // StringArray gives an empty string for an index outside 0..4.
    return "LFO" + wideSeparator + shapes[static_cast<int> (std::lround (paramValue ("lfo_wave")))];
}

juce::String LfoDisplay::headerSubtitle() const
{
    return fixedText (paramValue ("lfo_rate"), 2) + " Hz" + wideSeparator + "1 s";
}

void LfoDisplay::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto shape = static_cast<int> (std::lround (paramValue ("lfo_wave")));

    drawPanelHeader (w, h, g, headerTitle(), headerSubtitle(), Role::lfo);
    drawCentreLine (g, w, centreY (h));
    drawCurve (g, lfoCurve (shape, paramValue ("lfo_rate"), w, h), accentFor (Palette {}, Role::lfo), centreY (h), 0.14f);
}
} // namespace nimbra::gui
