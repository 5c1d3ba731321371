/*
 * Draws one oscillator's waveform across two cycles, with a thin line behind it for each unison
 * voice when there are two or more. The constructor and idOf both build parameter IDs as
 * o<n>_<name> from the zero-based oscillator number, so the watched list and the values paint
 * reads stay in step. oscWaveValue gives the shape at a phase. Inside paint, pointAt turns a
 * sample index, a frequency ratio and a phase offset into a point in the plot.
 */
#include "gui/displays/OscDisplay.h"

#include <algorithm>
#include <cmath>

namespace nimbra::gui
{
namespace
{
constexpr int segments = 400;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

juce::String signedText (int value)
{
    // Only positives get an added plus; negatives keep their own minus: 3 gives "+3", -1 gives
    // "-1", 0 gives "0".
    return (value > 0 ? "+" : "") + juce::String (value);
}

int rounded (float value)
{
    return static_cast<int> (std::lround (value));
}
} // namespace

float oscWaveValue (int wave, float f, float pulseWidth) noexcept
{
    switch (wave)
    {
        // Saw rises from -1 to 1, pulse is high while the phase is below the width, and triangle
        // peaks at phase 0.5.
        case 0: return 2.0f * f - 1.0f;
        case 1: return f < pulseWidth ? 1.0f : -1.0f;
        case 2: return 1.0f - 4.0f * std::abs (f - 0.5f);
        case 3: return std::sin (twoPi * f);
        default: return 0.0f;
    }
}

OscDisplay::OscDisplay (juce::AudioProcessorValueTreeState& parameters, const ThemeSource& themeSource, int oscillator)
    : ParamView (parameters, themeSource,
                 [oscillator]
                 {
                     // The base needs its ID list before any member exists, so the list is built
                     // in a lambda called in place; oscillator 0 watches o1_wave, o1_pw and so on.
                     const auto prefix = "o" + juce::String (oscillator + 1) + "_";
                     juce::StringArray ids;
                     for (const auto* name : { "wave", "pw", "uni", "detune", "spread", "level", "oct", "semi" })
                         ids.add (prefix + name);
                     return ids;
                 }()),
      index (oscillator)
{
}

juce::String OscDisplay::idOf (const char* name) const
{
    return "o" + juce::String (index + 1) + "_" + name;
}

juce::String OscDisplay::headerTitle() const
{
    static const juce::StringArray waves { "SAW", "PULSE", "TRIANGLE", "SINE" };
    return "OSC " + juce::String (index + 1) + wideSeparator + waves[rounded (paramValue (idOf ("wave")))];
}

juce::String OscDisplay::headerSubtitle() const
{
    const auto voices = rounded (paramValue (idOf ("uni")));
    const auto voiceText = juce::String (voices) + (voices == 1 ? " VOICE" : " VOICES");
    const auto octave = rounded (paramValue (idOf ("oct")));
    const auto semitone = rounded (paramValue (idOf ("semi")));
    // With no transposition only the voice count shows, e.g. "1 VOICE"; otherwise text such as "-1
    // OCT  +7 ST" comes first, then the separator and the voices.
    if (octave == 0 && semitone == 0)
        return voiceText;
    return signedText (octave) + " OCT  " + signedText (semitone) + " ST" + wideSeparator + voiceText;
}

void OscDisplay::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    const auto wave = rounded (paramValue (idOf ("wave")));
    // Keeping the width within 0.05..0.95 leaves both the high and the low part visible.
    const auto pulseWidth = std::clamp (paramValue (idOf ("pw")), 0.05f, 0.95f);
    const auto voices = rounded (paramValue (idOf ("uni")));
    const auto detune = paramValue (idOf ("detune"));
    const auto level = paramValue (idOf ("level"));

    drawPanelHeader (w, h, g, headerTitle(), headerSubtitle(), Role::osc);

    const auto plotW = plotWidth (w);
    // Plot height is what remains after the 34 px header and 26 px more, floored at zero.
    const auto plotH = std::max (std::max (h - 34.0f, 0.0f) - 14.0f - 12.0f, 0.0f);
    const auto y0 = 40.0f + plotH / 2.0f;
    // Level 0 still draws at a quarter of the half-height, level 1 at all of it.
    const auto amplitude = (0.75f * level + 0.25f) * plotH / 2.0f;
    drawCentreLine (g, w, y0);

    const auto pointAt = [&] (int i, float frequency, float offset)
    {
        const auto t = static_cast<float> (i) / segments;
        // 2·t·frequency gives two cycles across at frequency 1; subtracting the floor keeps the
        // phase in 0..1 even with a negative offset.
        const auto phase = 2.0f * t * frequency + offset;
        return juce::Point<float> (plotInset + plotW * t, y0 - oscWaveValue (wave, phase - std::floor (phase), pulseWidth) * amplitude);
    };

    // Requiring at least two voices also keeps voices - 1 above zero in the division below.
    if (voices >= 2)
    {
        g.setColour (juce::Colour (0x384FD2FF));
        const juce::PathStrokeType thin (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        juce::Path voice;
        for (int v = 0; v < voices; ++v)
        {
            // u spreads the voices evenly from -1 to 1, so three voices get -1, 0 and 1. Example:
            // detune 50 and u 1 give frequency 1.075 and offset 0.08.
            const auto u = 2.0f * static_cast<float> (v) / static_cast<float> (voices - 1) - 1.0f;
            const auto frequency = 1.0f + u * detune * 0.0015f;
            const auto offset = u * 0.04f * (1.0f + detune / 50.0f);
            // One path is cleared and refilled for each voice rather than built anew.
            voice.clear();
            voice.startNewSubPath (pointAt (0, frequency, offset));
            for (int i = 1; i <= segments; ++i)
                voice.lineTo (pointAt (i, frequency, offset));
            g.strokePath (voice, thin);
        }
    }

    // The main curve is drawn last so it sits over the unison lines.
    std::vector<juce::Point<float>> main;
    main.reserve (segments + 1);
    for (int i = 0; i <= segments; ++i)
        main.push_back (pointAt (i, 1.0f, 0.0f));
    drawCurve (g, main, accentFor (Palette {}, Role::osc), y0, 0.16f);
}
} // namespace nimbra::gui
