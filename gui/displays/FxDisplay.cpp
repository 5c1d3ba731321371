/*
 * Draws the effects page's picture: the reverb tail as a filled envelope, the delay's echoes as
 * bars and the chorus LFO as a thin wave, all on one time axis. fxWindowSeconds derives that
 * axis's span from the reverb decay and the delay time. paint reads every value it draws at paint
 * time through ParamView and computes the window once. It shares that window through xAt, so the
 * tail, the bars and the wave agree on scale. echoTaps supplies the bars' times and gains, and the
 * header's subtitle prints the same window in seconds.
 */
#include "gui/displays/FxDisplay.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nimbra::gui
{
namespace
{
// Point counts for the tail's edges and the chorus line, and the cap on echoes drawn however long
// the window is.
constexpr int tailSegments = 160;
constexpr int chorusSegments = 200;
constexpr int maxEchoes = 12;
const juce::Colour labelDim (0xFFA3B0BC);
const juce::Colour labelFx (0xB26EE6A0);

// Every label uses one bold 9-point face; the false turns off ellipsis, so text wider than its box
// is not shortened.
void drawLabel (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> area,
                juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (font (Weight::bold, 9.0f));
    g.drawText (text, area, justification, false);
}
} // namespace

float fxWindowSeconds (float reverbDecaySeconds, float delayMs) noexcept
{
    // 0.0065 * delayMs is six and a half delay periods in seconds. Example: decay 2 s and delay
    // 500 ms give max(1.2, 3.25) = 3.25 s; decay 20 s gives 12, clamped to 8.
    return std::clamp (std::max (0.6f * reverbDecaySeconds, 0.0065f * delayMs), 1.0f, 8.0f);
}

std::vector<EchoTap> echoTaps (float delayMs, float feedback, float windowSeconds)
{
    std::vector<EchoTap> taps;
    auto gain = 1.0f;
    // Tap n sits at n delay periods; gain starts at 1 and is multiplied by feedback after each
    // tap. Example: delay 500 ms, feedback 0.5 and window 3.25 s give six taps at 0.5 to 3.0 s
    // with gains 1, 0.5, 0.25 and so on.
    for (int n = 1; n <= maxEchoes; ++n)
    {
        const auto seconds = static_cast<float> (n) * delayMs / 1000.0f;
        // Taps only get later, so the first one past the window ends the loop.
        if (seconds > windowSeconds)
            break;
        taps.push_back ({ seconds, gain });
        gain *= feedback;
    }
    return taps;
}

FxDisplay::FxDisplay (juce::AudioProcessorValueTreeState& parameters, const ThemeSource& themeSource)
    : ParamView (parameters, themeSource,
                 { "ch_mix", "ch_rate", "ch_depth", "dl_mix", "dl_time", "dl_fb", "rv_mix", "rv_size", "rv_decay", "rv_damp" })
{
}

juce::String FxDisplay::headerTitle() const
{
    return "EFFECTS";
}

juce::String FxDisplay::headerSubtitle() const
{
    // The same window paint uses, with one decimal: decay 2 s and delay 400 ms give "2.6 s".
    return fixedText (fxWindowSeconds (paramValue ("rv_decay"), paramValue ("dl_time")), 1) + " s";
}

void FxDisplay::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto accent = accentFor (Palette {}, Role::fx);

    const auto chorusMix = paramValue ("ch_mix");
    const auto chorusRate = paramValue ("ch_rate");
    const auto chorusDepth = paramValue ("ch_depth");
    const auto delayMix = paramValue ("dl_mix");
    const auto delayMs = paramValue ("dl_time");
    const auto feedback = paramValue ("dl_fb");
    const auto reverbMix = paramValue ("rv_mix");
    const auto decay = paramValue ("rv_decay");
    const auto damping = paramValue ("rv_damp");

    const auto window = fxWindowSeconds (decay, delayMs);
    drawPanelHeader (w, h, g, headerTitle(), headerSubtitle(), Role::fx);

    const auto plotW = plotWidth (w);
    // Plot height is what is left after 34 px of header and 30 px more, never negative; y0 is its
    // middle, measured from 50 px below the top.
    const auto plotH = std::max (std::max (h - 34.0f, 0.0f) - 30.0f, 0.0f);
    const auto y0 = 50.0f + plotH / 2.0f;
    // The window is at least 1 s, so this never divides by zero; 0 s maps to the left inset and
    // the full window to the plot's right edge.
    const auto xAt = [&] (float seconds) { return plotInset + plotW * seconds / window; };
    drawCentreLine (g, w, y0);

    // Reverb tail: 60 dB down over the decay time, symmetric about the centre line.
    {
        // Decay is floored at 0.1 s so the exponent's divisor stays away from zero.
        const auto decayTime = std::max (0.1f, decay);
        // Mix 0 still draws the tail at 45 % of full size, and full size is 0.46 of the plot above
        // and below the line; damping 1 trims every point by 30 %.
        const auto scale = (0.45f + 0.55f * reverbMix) * 0.46f * plotH;
        const auto dampingFactor = 1.0f - 0.3f * damping;
        // Each point's spread is computed once and reused for the upper and the lower edge.
        // Example: with decay 2 s, at tau 1 s the factor is 10^-1.5, about 0.032.
        std::array<float, tailSegments + 1> spread {};
        for (int i = 0; i <= tailSegments; ++i)
        {
            const auto tau = window * static_cast<float> (i) / tailSegments;
            spread[static_cast<size_t> (i)] = scale * std::pow (10.0f, -3.0f * tau / decayTime) * dampingFactor;
        }
        juce::Path tail;
        tail.startNewSubPath (plotInset, y0);
        for (int i = 0; i <= tailSegments; ++i)
            tail.lineTo (xAt (window * static_cast<float> (i) / tailSegments), y0 - spread[static_cast<size_t> (i)]);
        // Walking back right to left along the lower edge makes one closed outline instead of two
        // open halves.
        for (int i = tailSegments; i >= 0; --i)
            tail.lineTo (xAt (window * static_cast<float> (i) / tailSegments), y0 + spread[static_cast<size_t> (i)]);
        tail.closeSubPath();
        g.setColour (accent.withAlpha (alphaOf (0.14f + 0.2f * reverbMix)));
        g.fillPath (tail);
    }

    // Echoes: odd taps rise from the centre line (left), even ones hang below it (right).
    const auto taps = echoTaps (delayMs, feedback, window);
    // Bar height follows the tap's gain and is halved when the delay mix is 0; louder taps are
    // also drawn more opaque.
    for (size_t n = 0; n < taps.size(); ++n)
    {
        const auto height = taps[n].gain * 0.44f * plotH * (0.5f + 0.5f * delayMix);
        const auto top = n % 2 == 0 ? y0 - height : y0;
        g.setColour (accent.withAlpha (alphaOf (0.45f + 0.55f * taps[n].gain)));
        // A 6 px bar centred on the tap's time, with corners rounded at radius 3.
        g.fillRoundedRectangle (xAt (taps[n].seconds) - 3.0f, top, 6.0f, height, 3.0f);
    }

    drawLabel (g, "L  ECHOES", labelDim, { plotInset, 50.0f, 120.0f, 12.0f }, juce::Justification::centredLeft);
    drawLabel (g, "R  ECHOES", labelDim, { plotInset, 50.0f + plotH - 12.0f, 120.0f, 12.0f }, juce::Justification::centredLeft);
    drawLabel (g, "REVERB TAIL", labelFx, { plotInset + plotW - 120.0f, y0 + 6.0f, 120.0f, 12.0f },
               juce::Justification::centredRight);

    // Chorus: its LFO over the same window, a small wave along the top.
    juce::Path chorus;
    // The wave runs from x 32 to the plot's right edge and shows rate × window cycles, e.g. 0.5 Hz
    // over 4 s is two; depth 1 swings it 4 px either side of y 40.
    for (int i = 0; i <= chorusSegments; ++i)
    {
        const auto u = static_cast<float> (i) / chorusSegments;
        const juce::Point<float> point (32.0f + u * (plotW - 18.0f),
                                        40.0f + 4.0f * chorusDepth * std::sin (juce::MathConstants<float>::twoPi * chorusRate * window * u));
        if (i == 0)
            chorus.startNewSubPath (point);
        else
            chorus.lineTo (point);
    }
    // More chorus mix gives a more opaque line; mix 0 still leaves it at 35 %.
    g.setColour (accent.withAlpha (alphaOf (0.35f + 0.65f * chorusMix)));
    g.strokePath (chorus, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    drawLabel (g, "CHORUS", labelFx, { plotInset + plotW - 80.0f, 44.0f, 80.0f, 12.0f }, juce::Justification::centredRight);
}
} // namespace nimbra::gui
