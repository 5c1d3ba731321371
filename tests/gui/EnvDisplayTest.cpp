/*
 * Checks the envelope display: how EnvelopeShape::of turns attack, decay, sustain and release into
 * fractions of the plot width, the values text, and how presses, drags, double-clicks and hover on
 * the three dots of each envelope change parameters. DisplayFixture supplies the display, the
 * gesture log and helpers that read and set parameters in plain units. The drag helper presses on
 * a dot's own centre so the hit test picks that dot. Cases inside one test run on one display, so
 * each starts from the parameters the previous case left.
 */
#include "gui/displays/EnvDisplay.h"

#include "gui/DisplayRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nimbra::gui
{
namespace
{
using namespace test;
using Events = std::vector<juce::String>;
using DotRef = EnvDisplay::DotRef;

TEST (EnvelopeShapeTest, DefaultsAndMaximaLayOutTheOutline)
{
    // Each case pairs four inputs with the expected shape. The maxima row shows the layout: attack
    // takes up to 0.25 of the width, decay up to another 0.25, sustain a fixed 0.2, and release up
    // to the last 0.3.
    struct Case
    {
        float attack, decay, sustain, release;
        EnvelopeShape shape;
    };
    // In the last row a negative attack gives no width and a sustain of 1.5 is held to 1. Zero
    // decay and release add nothing, so only the 0.2 sustain stretch remains.
    const Case cases[] = {
        { 4.0f, 600.0f, 0.75f, 350.0f, { 0.0436852f, 0.2052081f, 0.75f, 0.4052081f, 0.5827443f } },   // amp defaults
        { 2.0f, 450.0f, 0.25f, 400.0f, { 0.0298198f, 0.1840946f, 0.25f, 0.3840946f, 0.5656649f } },   // filter defaults
        { 10000.0f, 20000.0f, 1.0f, 20000.0f, { 0.25f, 0.5f, 1.0f, 0.7f, 1.0f } },                    // fills the width
        { -5.0f, 0.0f, 1.5f, 0.0f, { 0.0f, 0.0f, 1.0f, 0.2f, 0.2f } },                                  // limits
    };
    for (const auto& c : cases)
    {
        const auto shape = EnvelopeShape::of (c.attack, c.decay, c.sustain, c.release);
        EXPECT_NEAR (shape.attackEnd, c.shape.attackEnd, 1.0e-6f) << c.attack;
        EXPECT_NEAR (shape.decayEnd, c.shape.decayEnd, 1.0e-6f) << c.decay;
        // Compared exactly because the sustain level is the clamped input, not a computed
        // fraction.
        EXPECT_EQ (shape.sustainLevel, c.shape.sustainLevel) << c.sustain;
        EXPECT_NEAR (shape.sustainEnd, c.shape.sustainEnd, 1.0e-6f);
        EXPECT_NEAR (shape.releaseEnd, c.shape.releaseEnd, 1.0e-6f) << c.release;
    }
}

TEST (EnvelopeShapeTest, ValuesTextShowsWholeMillisecondsAndPercent)
{
    // Sustain 0.75 prints as a whole 75%, and the times as whole milliseconds.
    EXPECT_EQ (envelopeValuesText (4.0f, 600.0f, 0.75f, 350.0f), "4 / 600 / 75% / 350 ms");
    EXPECT_EQ (envelopeValuesText (2.0f, 450.0f, 0.25f, 400.0f), "2 / 450 / 25% / 400 ms");
    EXPECT_EQ (envelopeValuesText (0.5f, 19999.6f, -0.001f, 2.0f), "0 / 20000 / 0% / 2 ms"); // printf rounding, never -0
}

// 628 x 220: each envelope 288 wide (amp from x = 14, filter from 326), levels 1 to 0
// from y = 52 down to 206.
class EnvDisplayTest : public DisplayFixture<EnvDisplay>
{
protected:
    // This size gives the layout in the comment above: 14-pixel margins, two 288-pixel envelopes
    // with a 24-pixel gap (14 + 288 + 24 + 288 + 14 = 628), and 154 pixels between level 1 and
    // level 0.
    EnvDisplayTest() : DisplayFixture (628, 220) {}

    void drag (int envelope, int dot, juce::Point<float> to)
    {
        // Starting at the dot's centre makes the press land on that dot. The release carries no
        // button, which ends the drag.
        const auto from = display.dotCentre (envelope, dot);
        display.mouseDown (mouseAt (display, from, leftButton));
        display.mouseDrag (mouseAt (display, to, leftButton));
        display.mouseUp (mouseAt (display, to, noButton));
    }
};

TEST_F (EnvDisplayTest, DotsSitWhereTheDefaultsPutThem)
{
    // The attack dot sits at full level on the top line. The decay dot sits at 206 - 0.75 x 154 =
    // 90.5 for the 0.75 sustain. The filter release dot is on the base line at 326 + 288 x 0.5657,
    // about 488.9.
    EXPECT_NEAR (display.dotCentre (0, 0).x, 14.0f + 288.0f * 0.0436852f, 1.0e-3f);
    EXPECT_EQ (display.dotCentre (0, 0).y, 52.0f);
    EXPECT_NEAR (display.dotCentre (0, 1).x, 14.0f + 288.0f * 0.2052081f, 1.0e-3f);
    EXPECT_NEAR (display.dotCentre (0, 1).y, 206.0f - 0.75f * 154.0f, 1.0e-3f);
    EXPECT_NEAR (display.dotCentre (1, 2).x, 326.0f + 288.0f * 0.5656649f, 1.0e-3f);
    EXPECT_EQ (display.dotCentre (1, 2).y, 206.0f);
}

TEST_F (EnvDisplayTest, DraggingADotReachesItsParameterEndsInsideItsOwnGestures)
{
    struct Case
    {
        int envelope, dot;
        juce::Point<float> to;
        const char* id;
        float expected;
    };
    // Ranges reached here: attack 0.5 to 10000 ms, decay 1 to 20000 ms, release 2 to 20000 ms,
    // sustain 0 to 1. A target 73 pixels in is past 0.25 x 288 = 72, so the attack hits its top.
    const Case cases[] = {
        { 0, 0, { -100.0f, 52.0f }, "aenv_a", 0.5f },       // fully left
        { 0, 0, { 14.0f + 73.0f, 52.0f }, "aenv_a", 10000.0f }, // beyond a quarter of the width
        { 1, 1, { 400.0f, -50.0f }, "fenv_s", 1.0f },       // above the plot
        { 1, 1, { 400.0f, 500.0f }, "fenv_s", 0.0f },       // below it
        { 1, 1, { 326.0f, 100.0f }, "fenv_d", 1.0f },       // left of the attack end
        { 1, 1, { 620.0f, 100.0f }, "fenv_d", 20000.0f },
        { 0, 2, { 14.0f, 206.0f }, "aenv_r", 2.0f },        // left of the sustain end
        { 0, 2, { 320.0f, 206.0f }, "aenv_r", 20000.0f },
    };
    for (const auto& c : cases)
    {
        // Only the log is cleared; the parameters carry over from the previous case.
        log.events.clear();
        drag (c.envelope, c.dot, c.to);
        // The tolerance is 0.1% of the expected value, so 10 ms at 10000 ms. An expected 0 must be
        // hit exactly.
        EXPECT_NEAR (value (c.id), c.expected, 1.0e-3f * c.expected) << c.id;
        // All parameters the dot controls open their gestures before any value is sent, and all
        // close at release. The expected log has exactly one value entry per ID, in the order of
        // the begins.
        const auto ids = EnvDisplay::dotParameters (c.envelope, c.dot);
        Events expected;
        for (const auto& id : ids)
            expected.push_back ("begin " + id);
        for (const auto& id : ids)
            expected.push_back ("value " + id);
        for (const auto& id : ids)
            expected.push_back ("end " + id);
        EXPECT_EQ (log.events, expected) << c.id;
        // After release no dot stays marked as dragged.
        EXPECT_FALSE (display.draggedDot().valid);
    }
}

TEST_F (EnvDisplayTest, ADotFollowsTheMouseBetweenTheRangeEnds)
{
    for (int dot : { 0, 1, 2 })
    {
        // Only the decay dot also moves down, by 30 pixels, since it carries the sustain level.
        // The attack and release dots stay on their level lines.
        const auto target = display.dotCentre (0, dot) + juce::Point<float> (20.0f, dot == 1 ? 30.0f : 0.0f);
        drag (0, dot, target);
        // Within 0.05 pixels: the drag's pixel-to-value mapping inverts the dot placement while
        // the target is inside the parameter's range.
        EXPECT_NEAR (display.dotCentre (0, dot).x, target.x, 0.05f) << dot;
        EXPECT_NEAR (display.dotCentre (0, dot).y, target.y, 0.05f) << dot;
    }
}

TEST_F (EnvDisplayTest, PressPicksTheNearestDotAndATieTheEarlierOne)
{
    // Amp attack 0.5 ms and decay 1 ms at full sustain: the first two dots about 5 pixels apart.
    setPlain ("aenv_a", 0.5f);
    setPlain ("aenv_d", 1.0f);
    setPlain ("aenv_s", 1.0f);
    const auto attack = display.dotCentre (0, 0), decay = display.dotCentre (0, 1);
    // The hit radius is 14 pixels, so both dots must be in reach of the points between them for
    // the nearest-dot choice to matter.
    ASSERT_LT (attack.getDistanceFrom (decay), 14.0f);
    const auto between = [&] (float share) { return attack + (decay - attack) * share; };
    // At 40% of the way the attack dot is nearer; at 60% the decay dot is.
    EXPECT_EQ (display.hitTestDot (between (0.4f)), (DotRef { 0, 0, true }));
    EXPECT_EQ (display.hitTestDot (between (0.6f)), (DotRef { 0, 1, true }));
    EXPECT_EQ (display.hitTestDot (attack + juce::Point<float> (0.0f, 14.0f)), DotRef {}); // 14 away is out

    // Longest amp release and a filter decay of 1 ms at zero sustain: the amp release dot
    // and the filter decay dot face each other across the 24-pixel gap on the base line.
    setPlain ("aenv_a", 10000.0f);
    setPlain ("aenv_d", 20000.0f);
    setPlain ("aenv_r", 20000.0f);
    setPlain ("fenv_a", 0.5f);
    setPlain ("fenv_d", 1.0f);
    setPlain ("fenv_s", 0.0f);
    // An exact tie in floats needs a midpoint that floats can hold; widen the display until it is.
    juce::Point<float> ampRelease, filterDecay, middle;
    // Each width moves both dots. The loop stops at the first width whose float midpoint is
    // exactly equidistant from the two dots. The assertions after the loop fail if no width from
    // 150 to 249 gives such a midpoint.
    for (int width = 150; width < 250; ++width)
    {
        display.setSize (width, 220); // narrow, so the two dots are less than 28 pixels apart
        ampRelease = display.dotCentre (0, 2);
        filterDecay = display.dotCentre (1, 1);
        middle = (ampRelease + filterDecay) / 2.0f;
        if (middle.getDistanceFrom (ampRelease) == middle.getDistanceFrom (filterDecay))
            break;
    }
    ASSERT_EQ (middle.getDistanceFrom (ampRelease), middle.getDistanceFrom (filterDecay));
    ASSERT_LT (middle.getDistanceFrom (ampRelease), 14.0f);
    // On an exact tie the amp envelope's dot, which comes earlier, wins. A hundredth of a pixel to
    // the right makes the filter dot nearer.
    EXPECT_EQ (display.hitTestDot (middle), (DotRef { 0, 2, true }));
    EXPECT_EQ (display.hitTestDot (middle + juce::Point<float> (0.01f, 0.0f)), (DotRef { 1, 1, true }));
}

TEST_F (EnvDisplayTest, DoubleClickResetsWhatTheDotControlsAndNothingElse)
{
    setPlain ("fenv_a", 300.0f);
    setPlain ("fenv_d", 3000.0f);
    setPlain ("fenv_s", 0.9f);
    // The filter decay dot controls decay and sustain. Both go back to the filter defaults of 450
    // ms and 25%, each as its own complete gesture, while the attack keeps 300 ms.
    display.mouseDoubleClick (mouseAt (display, display.dotCentre (1, 1), leftButton, 2));
    EXPECT_NEAR (value ("fenv_d"), 450.0f, 0.01f);
    EXPECT_NEAR (value ("fenv_s"), 0.25f, 1.0e-6f);
    EXPECT_NEAR (value ("fenv_a"), 300.0f, 0.01f);
    EXPECT_EQ (log.events, (Events { "begin fenv_d", "value fenv_d", "end fenv_d", "begin fenv_s", "value fenv_s", "end fenv_s" }));

    log.events.clear();
    // A double-click, a press and a release, all away from every dot, send nothing.
    display.mouseDoubleClick (mouseAt (display, { 5.0f, 5.0f }, leftButton, 2)); // away from every dot
    display.mouseDown (mouseAt (display, { 5.0f, 5.0f }, leftButton));
    display.mouseUp (mouseAt (display, { 5.0f, 5.0f }, noButton));
    EXPECT_TRUE (log.events.empty());
}

TEST_F (EnvDisplayTest, HoverMarksTheDotUnderTheMouseAndChangesTheCursor)
{
    // Hovering the filter release dot marks it and shows the pointing hand. Moving off every dot
    // clears the mark and restores the normal cursor.
    display.mouseMove (mouseAt (display, display.dotCentre (1, 2), noButton));
    EXPECT_EQ (display.hoveredDot(), (DotRef { 1, 2, true }));
    EXPECT_EQ (display.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    display.mouseMove (mouseAt (display, { 5.0f, 5.0f }, noButton));
    EXPECT_FALSE (display.hoveredDot().valid);
    EXPECT_EQ (display.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}
} // namespace
} // namespace nimbra::gui
