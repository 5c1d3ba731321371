/*
 * Tests OscDisplay's header text and the height of its drawn wave. The fixture owns a parameter
 * host and a theme, and setPlain writes plain values into the host. lineExtent renders a snapshot
 * and scans it for pixels close to the wave's line colour, reporting the first and last rows that
 * hold one. Header cases build a fresh display after setting the oscillator's parameters, so the
 * header reflects those values.
 */
#include "gui/displays/OscDisplay.h"

#include "gui/WidgetRig.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
class OscDisplayTest : public ::testing::Test
{
protected:
    // Converting through the parameter's own range lets tests give voices, octaves and semitones
    // as plain numbers.
    void setPlain (const juce::String& id, float value)
    {
        auto& parameter = host.parameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    // Highest and lowest rows below the header holding the wave's opaque line.
    std::pair<int, int> lineExtent (OscDisplay& display)
    {
        // Bounds are set on every call so the snapshot is always 412 by 338, the geometry the
        // expected rows assume.
        display.setBounds (0, 0, 412, 338);
        const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int top = -1, bottom = -1;
        // Rows start at 30 to skip the header, and columns skip the 14 px margins.
        for (int y = 30; y < image.getHeight(); ++y)
            for (int x = 14; x < image.getWidth() - 14; ++x)
            {
                const auto c = pixels.getPixelColour (x, y);
                // A pixel counts as line if red and green are each within 24 of their targets and
                // blue is above its floor, which tolerates antialiasing.
                if (std::abs (c.getRed() - 0x4F) < 24 && std::abs (c.getGreen() - 0xD2) < 24 && c.getBlue() > 0xE0)
                {
                    // The first matching row becomes top and later matches move bottom; the break
                    // ends the row after one hit. With no match both stay -1.
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
            }
        return { top, bottom };
    }

    test::ParameterHost host;
    ThemeSource theme;
};

TEST_F (OscDisplayTest, HeaderNamesWaveVoicesAndAnyTransposition)
{
    struct Case
    {
        int oscillator, wave, voices, octave, semitone;
        const char* title;
        const char* subtitle;
    };
    // The subtitle leaves out octave and semitone only when both are zero. Once either is set,
    // both appear, positive values take a plus sign and zero stays bare, and one voice is
    // singular.
    const Case cases[] = {
        { 0, 0, 1, 0, 0, "OSC 1  \xc2\xb7  SAW", "1 VOICE" },
        { 1, 1, 8, 0, 0, "OSC 2  \xc2\xb7  PULSE", "8 VOICES" },
        { 0, 3, 5, 0, -3, "OSC 1  \xc2\xb7  SINE", "0 OCT  -3 ST  \xc2\xb7  5 VOICES" },
        { 1, 2, 2, -1, 7, "OSC 2  \xc2\xb7  TRIANGLE", "-1 OCT  +7 ST  \xc2\xb7  2 VOICES" },
        { 0, 0, 1, 2, 0, "OSC 1  \xc2\xb7  SAW", "+2 OCT  0 ST  \xc2\xb7  1 VOICE" },
    };
    for (const auto& c : cases)
    {
        // Builds the o1_ or o2_ prefix from the zero-based oscillator index.
        const auto prefix = "o" + juce::String (c.oscillator + 1) + "_";
        setPlain (prefix + "wave", static_cast<float> (c.wave));
        setPlain (prefix + "uni", static_cast<float> (c.voices));
        setPlain (prefix + "oct", static_cast<float> (c.octave));
        setPlain (prefix + "semi", static_cast<float> (c.semitone));
        const OscDisplay display (host.apvts, theme, c.oscillator);
        EXPECT_EQ (display.headerTitle(), juce::String::fromUTF8 (c.title));
        EXPECT_EQ (display.headerSubtitle(), juce::String::fromUTF8 (c.subtitle));
    }
}

TEST_F (OscDisplayTest, PulseAtEitherEndOfItsWidthStillDrawsBothLevels)
{
    OscDisplay display (host.apvts, theme, 0);
    setPlain ("o1_wave", 1.0f);
    setPlain ("o1_level", 1.0f);
    // Plot 278 high centred on y 179: the full wave reaches 139 above and below.
    for (float width : { 0.0f, 1.0f })
    {
        // Widths 0 and 1 are the ends of the pulse width range, where one level could shrink to
        // nothing.
        setPlain ("o1_pw", width);
        const auto [top, bottom] = lineExtent (display);
        // 42 is 179 - 139 plus 2 px of slack, and 316 is 179 + 139 less 2.
        EXPECT_LE (top, 42) << "pulse width " << width;
        EXPECT_GE (bottom, 316) << "pulse width " << width;
    }
}

TEST_F (OscDisplayTest, SilentLevelStillDrawsAQuarterOfTheAmplitude)
{
    OscDisplay display (host.apvts, theme, 0);
    setPlain ("o1_wave", 0.0f);
    setPlain ("o1_level", 0.0f);
    const auto [top, bottom] = lineExtent (display);
    // 35 is about a quarter of the 139 px half-height (34.75), within 2 px.
    EXPECT_NEAR (top, 179 - 35, 2);
    EXPECT_NEAR (bottom, 179 + 35, 2);
}
} // namespace
} // namespace nimbra::gui
