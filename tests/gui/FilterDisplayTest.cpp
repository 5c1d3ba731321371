/*
 * Checks the filter display: the linear gain filterMagnitude gives for the four filter types,
 * where the resonance handle sits, how one drag sets cutoff and resonance together, double-click
 * reset, hover, and the header texts. Types are numbered as the f_type choices, with the ladder
 * first. The display tests use DisplayFixture's display, gesture log and plain-value helpers.
 * Their drag helper presses, moves once and releases.
 */
#include "gui/displays/FilterDisplay.h"

#include "gui/DisplayRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nimbra::gui
{
namespace
{
using namespace test;
using Events = std::vector<juce::String>;

// Indices of the f_type choices; filterTitle (0) names the ladder and filterTitle (2) the
// band-pass.
constexpr int ladder = 0, lowpass = 1, bandpass = 2, highpass = 3;

TEST (FilterMagnitudeTest, WorkedValuesOfEachType)
{
    // Each case holds a type, a test frequency, a resonance and the expected linear gain (not dB),
    // with the cutoff fixed at 1000 Hz.
    struct Case
    {
        int type;
        float frequency, resonance, gain;
    };
    // Cutoff 1 kHz throughout: 1 Hz is far below it, 1 kHz the cutoff itself.
    const Case cases[] = {
        { lowpass, 1.0f, 0.0f, 1.0f },      { lowpass, 1.0f, 1.0f, 1.0f },         // pass band 0 dB
        { ladder, 1.0f, 0.0f, 1.0f },       { ladder, 1.0f, 0.5f, 2.0f / 3.0f },   // (1 + K/2) / (1 + K)
        { ladder, 1.0f, 1.0f, 0.6f },       { ladder, 1.0f, -0.5f, 1.0f },         // negative r is r = 0
        { lowpass, 1000.0f, 0.0f, 0.5f },   { lowpass, 1000.0f, 0.5f, 1.0f / 1.02f }, // 1 / k at the cutoff
        { lowpass, 1000.0f, 1.0f, 20.0f },  { lowpass, 1000.0f, 2.0f, 20.0f },     // 25 limited to 20
        { highpass, 1000.0f, 0.0f, 0.5f },  { highpass, 1000.0f, 1.0f, 20.0f },
        { highpass, 1.0e6f, 0.5f, 1.0f },   { highpass, 1.0f, 0.0f, 1.0e-6f },     // pass band high, stop band low
        { bandpass, 1000.0f, 0.0f, 1.0f },  { bandpass, 1000.0f, 0.5f, 1.0f },     // 0 dB peak for every r
        { bandpass, 1000.0f, 1.0f, 1.0f },  { lowpass, 10000.0f, 0.0f, 1.0f / 101.0f },
        { ladder, 1000.0f, 0.0f, 0.25f },   { ladder, 1000.0f, 0.5f, 1.0f },       // (1 + K/2) / (4 - K)
        { ladder, 1000.0f, 1.0f, 15.0f },   { ladder, 1000.0f, -1.0f, 0.25f },     // 0.05 floor at r = 1
    };
    // The tolerance is 0.1% of the gain, or 0.001 absolute for gains below 1.
    for (const auto& c : cases)
        EXPECT_NEAR (filterMagnitude (c.type, c.frequency, 1000.0f, c.resonance), c.gain, 1.0e-3f * std::max (c.gain, 1.0f))
            << "type " << c.type << " at " << c.frequency << " Hz, r " << c.resonance;
    // A cutoff below 1 Hz counts as 1 Hz.
    EXPECT_EQ (filterMagnitude (lowpass, 10.0f, 0.0f, 0.0f), filterMagnitude (lowpass, 10.0f, 1.0f, 0.0f));
}

// 328 x 192: a 300 x 144 plot from (14, 34), two pixels per dB, 0 dB at y = 82.
class FilterDisplayTest : public DisplayFixture<FilterDisplay>
{
protected:
    // This size gives the plot in the comment above: 300 wide and 144 tall from y 34. At two
    // pixels per dB, the top line is +24 dB and y 178 is -48 dB.
    FilterDisplayTest() : DisplayFixture (328, 192) {}

    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        display.mouseDown (mouseAt (display, from, leftButton));
        display.mouseDrag (mouseAt (display, to, leftButton));
        display.mouseUp (mouseAt (display, to, noButton));
    }
};

TEST_F (FilterDisplayTest, ResonanceHandleSitsAtTheResponseAtTheCutoff)
{
    struct Case
    {
        int type;
        float resonance, y;
    };
    // Each y is 34 + 2 x (24 - dB), with dB the gain at the cutoff. Ladder at r = 0 has gain 0.25,
    // which is -12.04 dB, so y is about 106.1. Gains above +24 dB stay on the top line. The
    // band-pass gain at its peak is 0 dB for every r, so its handle is placed by resonance alone
    // and reaches the top at r = 1.
    const Case cases[] = {
        { ladder, 0.0f, 34.0f + 2.0f * (24.0f + 12.0412f) },        // -12 dB, below the 0 dB line
        { ladder, 0.5f, 82.0f },                                   // 0 dB
        { ladder, 1.0f, 34.0f + 2.0f * (24.0f - 23.5218f) },       // 15 = +23.5 dB
        { lowpass, 0.0f, 34.0f + 2.0f * (24.0f + 6.0206f) },       // -6 dB
        { lowpass, 1.0f, 34.0f },                                  // +26 dB stays at the top
        { highpass, 0.0f, 34.0f + 2.0f * (24.0f + 6.0206f) },
        { bandpass, 0.0f, 82.0f },  { bandpass, 0.5f, 58.0f },     // straight from 0 dB line to the top
        { bandpass, 1.0f, 34.0f },  { bandpass, 1.5f, 34.0f },
    };
    for (const auto& c : cases)
    {
        setPlain ("f_type", static_cast<float> (c.type));
        // Both cutoffs give the same y: the handle's height depends only on type and resonance.
        for (float cutoff : { 50.0f, 5000.0f })
        {
            setPlain ("cutoff", cutoff);
            EXPECT_NEAR (display.resonanceHandleY (c.resonance), c.y, 0.01f) << "type " << c.type << ", r " << c.resonance;
        }
    }
}

TEST_F (FilterDisplayTest, DragSetsCutoffAndResonanceAtOnceInsideOneGestureEach)
{
    for (int type : { ladder, lowpass, bandpass, highpass })
    {
        // Every type is checked because the handle's height depends on the type, and the drag must
        // invert that placement for each one.
        setPlain ("f_type", static_cast<float> (type));
        // Far left and below: the range's bottom; far right and above: its top.
        drag ({ 200.0f, 60.0f }, { -40.0f, 400.0f });
        EXPECT_EQ (value ("cutoff"), 20.0f) << type;
        EXPECT_EQ (value ("res"), 0.0f) << type;
        EXPECT_EQ (log.events, (Events { "begin cutoff", "begin res", "value cutoff", "value res", "value cutoff", "value res",
                                         "end cutoff", "end res" }));
        log.events.clear();
        drag ({ 200.0f, 60.0f }, { 900.0f, -40.0f });
        EXPECT_EQ (value ("cutoff"), 20000.0f) << type;
        EXPECT_EQ (value ("res"), 1.0f) << type;

        // Between the ends the handle lands under the mouse: the drag inverts the handle's placement.
        drag ({ 0.0f, 0.0f }, { 14.0f + 150.0f, display.resonanceHandleY (0.6f) });
        EXPECT_NEAR (value ("cutoff"), 20.0f * std::sqrt (1000.0f), 0.5f) << type;
        EXPECT_NEAR (value ("res"), 0.6f, 0.01f) << type;
        // The handle ends up under the mouse, within half a pixel.
        EXPECT_NEAR (display.handleCentre().y, display.resonanceHandleY (0.6f), 0.5f) << type;
    }
}

TEST_F (FilterDisplayTest, OnlyALeftPressStartsADrag)
{
    // A right press starts no drag. A second press that adds the right button during a left drag
    // sends neither a gesture nor a value, so the only values come from the first press.
    display.mouseDown (mouseAt (display, { 100.0f, 100.0f }, rightButton));
    EXPECT_FALSE (display.isDragging());
    display.mouseDown (mouseAt (display, { 100.0f, 100.0f }, leftButton));
    display.mouseDown (mouseAt (display, { 300.0f, 50.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier))); // second button mid-drag
    display.mouseUp (mouseAt (display, { 300.0f, 50.0f }, noButton));
    EXPECT_FALSE (display.isDragging());
    EXPECT_EQ (log.events, (Events { "begin cutoff", "begin res", "value cutoff", "value res", "end cutoff", "end res" }));
}

TEST_F (FilterDisplayTest, DoubleClickRestoresTheDefaultsAsOneChangePerParameterOrInsideTheDrag)
{
    setPlain ("cutoff", 500.0f);
    setPlain ("res", 0.9f);
    // Outside a drag the reset runs as two gestures in sequence, cutoff then resonance, to the
    // defaults of 1800 Hz and 25%.
    display.mouseDoubleClick (mouseAt (display, { 20.0f, 180.0f }, leftButton, 2));
    EXPECT_NEAR (value ("cutoff"), 1800.0f, 0.5f);
    EXPECT_NEAR (value ("res"), 0.25f, 1.0e-6f);
    EXPECT_EQ (log.events, (Events { "begin cutoff", "value cutoff", "end cutoff", "begin res", "value res", "end res" }));

    log.events.clear();
    // Here the press opens the drag's two gestures and the double-click's reset arrives inside
    // them as a second value pair, so each begin and end appears once.
    display.mouseDown (mouseAt (display, { 20.0f, 180.0f }, leftButton));
    display.mouseDoubleClick (mouseAt (display, { 20.0f, 180.0f }, leftButton, 2));
    display.mouseUp (mouseAt (display, { 20.0f, 180.0f }, noButton));
    EXPECT_EQ (log.events, (Events { "begin cutoff", "begin res", "value cutoff", "value res", "value cutoff", "value res",
                                     "end cutoff", "end res" }));
    EXPECT_NEAR (value ("cutoff"), 1800.0f, 0.5f);
}

TEST_F (FilterDisplayTest, HoverFollowsTheHandle)
{
    const auto centre = display.handleCentre();
    // A point 13 pixels from the handle centre counts as hovering; 14 pixels does not.
    display.mouseMove (mouseAt (display, centre + juce::Point<float> (13.0f, 0.0f), noButton));
    EXPECT_TRUE (display.isHovering());
    display.mouseMove (mouseAt (display, centre + juce::Point<float> (0.0f, 14.0f), noButton));
    EXPECT_FALSE (display.isHovering());
    display.mouseMove (mouseAt (display, centre, noButton));
    // Leaving the component clears the hover even when the mouse last stood on the handle.
    display.mouseExit (mouseAt (display, centre, noButton));
    EXPECT_FALSE (display.isHovering());
}

TEST (FilterDisplayTextTest, HeaderNamesTheTypeCutoffAndResonance)
{
    // The title is FILTER, wideSeparator and the type's name. The subtitle gives Hz below 1 kHz
    // and kHz with one decimal from 1 kHz up, then resonance as a whole percent after three
    // spaces.
    EXPECT_EQ (filterTitle (0), juce::String ("FILTER") + wideSeparator + "LADDER LP 24");
    EXPECT_EQ (filterTitle (2), juce::String ("FILTER") + wideSeparator + "BP 12");
    EXPECT_EQ (filterSubtitle (1800.0f, 0.25f), "1.8 kHz   RES 25%");
    EXPECT_EQ (filterSubtitle (999.9f, 0.0f), "999.9 Hz   RES 0%");
    EXPECT_EQ (filterSubtitle (1000.0f, 1.0f), "1.0 kHz   RES 100%");
}
} // namespace
} // namespace nimbra::gui
