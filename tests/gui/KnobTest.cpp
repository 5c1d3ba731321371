/*
 * Exercises Knob against a ParameterHost and a HostRecorder that counts gesture begins, ends and
 * value changes. Covered: vertical drags with and without Shift, wheel and key steps, double-click
 * reset, host automation, accessibility values, the dial image cache, and the drawn arc and
 * pointer. The fixture keeps one knob at a time. setNormalised sets the value through the host and
 * then clears the recorder, so counts reflect only the action under test.
 */
#include "gui/Knob.h"

#include "gui/WidgetRig.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
using namespace test;

// Absolute tolerance on normalised values from 0 to 1.
constexpr float tolerance = 1.0e-5f;

class KnobTest : public ::testing::Test
{
protected:
    // Each call replaces the previous knob. Its width of 62 puts the centre at the x of 31 that
    // the tests use.
    Knob& knobOn (const juce::String& id, const juce::String& label = {})
    {
        knob = std::make_unique<Knob> (host.parameter (id), theme, Role::osc, label);
        knob->setBounds (0, 0, 62, 79);
        return *knob;
    }

    void setNormalised (const juce::String& id, float value)
    {
        host.parameter (id).setValueNotifyingHost (value);
        // Cleared after the change so the host's own set is not counted against the knob.
        recorder.clear();
    }

    // Press at y = 100 (with Shift when the first point has it), drag through the
    // given (y, Shift) points, release.
    void drag (std::initializer_list<std::pair<float, bool>> path)
    {
        // The first path point's Shift flag also applies to the press. The release at y 0 moves
        // nothing: the "60 down" case still expects 0.3.
        knob->mouseDown (mouseAt (*knob, { 31.0f, 100.0f }, path.begin()->second ? leftButtonWithShift : leftButton));
        for (const auto& [y, shift] : path)
            knob->mouseDrag (mouseAt (*knob, { 31.0f, y }, shift ? leftButtonWithShift : leftButton));
        knob->mouseUp (mouseAt (*knob, { 31.0f, 0.0f }, noButton));
    }

    ParameterHost host;
    HostRecorder recorder { host };
    ThemeSource theme;
    std::unique_ptr<Knob> knob;
};

TEST_F (KnobTest, DragCoversTheRangeIn300PixelsOr3000WithShiftAsOneGesture)
{
    // 300 pixels upward span the whole range, or 3000 pixels with Shift. "60 down" from 0.5 gives
    // 0.5 - 60/300 = 0.3. In "Shift mid-drag" the first move is 60 up, giving 0.2; Shift
    // re-anchors at y 40, and 300 more up adds 0.1. In "Shift released", 300 up with Shift gives
    // 0.1; the release of Shift re-anchors at y -200, and 30 up adds 0.1.
    const struct
    {
        const char* name;
        float start;
        std::initializer_list<std::pair<float, bool>> path;
        float expected;
    } cases[] = {
        { "300 up", 0.0f, { { 100.0f - 150.0f, false }, { 100.0f - 300.0f, false } }, 1.0f },
        { "300 up with Shift", 0.0f, { { -200.0f, true } }, 0.1f },
        { "60 down", 0.5f, { { 160.0f, false } }, 0.3f },
        // Shift pressed at y 40 re-anchors there: no jump, then ten times slower.
        { "Shift mid-drag", 0.0f, { { 40.0f, false }, { 40.0f, true }, { -260.0f, true } }, 0.3f },
        { "Shift released mid-drag", 0.0f, { { -200.0f, true }, { -200.0f, false }, { -230.0f, false } }, 0.2f },
        { "beyond the top", 0.5f, { { -400.0f, false } }, 1.0f },
        { "beyond the bottom", 0.5f, { { 600.0f, false } }, 0.0f },
    };

    knobOn ("o1_level");
    for (const auto& c : cases)
    {
        setNormalised ("o1_level", c.start);
        drag (c.path);
        EXPECT_NEAR (host.parameter ("o1_level").getValue(), c.expected, tolerance) << c.name;
        // Each case opens and closes exactly one gesture, however many moves and Shift changes it
        // has.
        EXPECT_EQ (recorder.begins, 1) << c.name;
        EXPECT_EQ (recorder.ends, 1) << c.name;
    }
}

TEST_F (KnobTest, PressingShiftMidDragKeepsTheValueAtThatMoment)
{
    auto& k = knobOn ("o1_level");
    setNormalised ("o1_level", 0.0f);
    k.mouseDown (mouseAt (k, { 31.0f, 100.0f }, leftButton));
    k.mouseDrag (mouseAt (k, { 31.0f, 40.0f }, leftButton));
    // 0.2 after 60 pixels up.
    const float before = host.parameter ("o1_level").getValue();
    k.mouseDrag (mouseAt (k, { 31.0f, 10.0f }, leftButtonWithShift));
    // The event that brings Shift changes nothing, even though it moved 30 pixels.
    EXPECT_EQ (host.parameter ("o1_level").getValue(), before);
    k.mouseUp (mouseAt (k, { 31.0f, 10.0f }, noButton));
}

TEST_F (KnobTest, DraggingPastTheEndSendsNothingMore)
{
    auto& k = knobOn ("o1_level");
    setNormalised ("o1_level", 0.9f);
    k.mouseDown (mouseAt (k, { 31.0f, 100.0f }, leftButton));
    // 200 pixels up from 0.9 already passes the top at 1.0, so later moves cannot raise it and
    // send no value change.
    k.mouseDrag (mouseAt (k, { 31.0f, -100.0f }, leftButton));
    const int sent = recorder.changes;
    for (const float y : { -150.0f, -300.0f, -500.0f })
        k.mouseDrag (mouseAt (k, { 31.0f, y }, leftButton));
    EXPECT_EQ (recorder.changes, sent);
    k.mouseUp (mouseAt (k, { 31.0f, -500.0f }, noButton));
}

TEST_F (KnobTest, RightPressDoesNothingAndAnyReleaseEndsTheDrag)
{
    auto& k = knobOn ("o1_level");
    setNormalised ("o1_level", 0.5f);
    // A right-button press and drag neither move the value nor open a gesture.
    k.mouseDown (mouseAt (k, { 31.0f, 100.0f }, rightButton));
    k.mouseDrag (mouseAt (k, { 31.0f, 0.0f }, rightButton));
    k.mouseUp (mouseAt (k, { 31.0f, 0.0f }, noButton));
    EXPECT_EQ (host.parameter ("o1_level").getValue(), 0.5f);
    EXPECT_EQ (recorder.begins, 0);

    k.mouseDown (mouseAt (k, { 31.0f, 100.0f }, leftButton));
    k.mouseDown (mouseAt (k, { 31.0f, 100.0f }, leftButton)); // a second press opens nothing new
    // The second left press opened nothing, and a release flagged with the right button still ends
    // the left drag's gesture.
    k.mouseUp (mouseAt (k, { 31.0f, 100.0f }, rightButton));
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
    EXPECT_FALSE (recorder.gestureOpen);
}

TEST_F (KnobTest, WheelStepsAreGesturesOfTheirOwnOrJoinTheDrag)
{
    const auto wheel = [] (float dx, float dy, bool smooth, bool reversed)
    {
        juce::MouseWheelDetails details {};
        details.deltaX = dx;
        details.deltaY = dy;
        details.isSmooth = smooth;
        details.isReversed = reversed;
        details.isInertial = false;
        return details;
    };
    // One non-smooth notch moves 0.02 normalised, a tenth of that with Shift, and the opposite way
    // when isReversed is set. A smooth delta is scaled: 0.1 x 512 / 20 x 0.02 = 0.0512. The
    // sideways case expects a change from -deltaX alone, which is -0.1024, with deltaY 0.05 not
    // counted.
    const struct
    {
        const char* name;
        juce::MouseWheelDetails details;
        bool shift;
        float change;
    } cases[] = {
        { "one notch", wheel (0.0f, 120.0f / 256.0f, false, false), false, 0.02f },
        { "one notch with Shift", wheel (0.0f, 120.0f / 256.0f, false, false), true, 0.002f },
        { "reversed notch", wheel (0.0f, 120.0f / 256.0f, false, true), false, -0.02f },
        { "smooth scroll", wheel (0.0f, 0.1f, true, false), false, 0.1f * 512.0f / 20.0f * 0.02f },
        { "sideways scroll turns by -deltaX", wheel (0.2f, 0.05f, true, false), false, -0.2f * 512.0f / 20.0f * 0.02f },
        { "no movement", wheel (0.0f, 0.0f, false, false), false, 0.0f },
    };

    auto& k = knobOn ("o1_level");
    for (const auto& c : cases)
    {
        setNormalised ("o1_level", 0.5f);
        // Shift comes from the event's modifiers, with no button pressed.
        k.mouseWheelMove (mouseAt (k, { 31.0f, 40.0f }, c.shift ? shiftOnly : noButton), c.details);
        EXPECT_NEAR (host.parameter ("o1_level").getValue(), 0.5f + c.change, tolerance) << c.name;
        // Each wheel step that changes the value is a complete gesture of its own; a zero step
        // opens none.
        EXPECT_EQ (recorder.begins, c.change != 0.0f ? 1 : 0) << c.name;
        EXPECT_EQ (recorder.ends, recorder.begins) << c.name;
    }

    setNormalised ("o1_level", 0.5f);
    k.mouseDown (mouseAt (k, { 31.0f, 100.0f }, leftButton));
    // During a drag the notch adds 0.02 inside the drag's gesture, so only one begin is counted.
    k.mouseWheelMove (mouseAt (k, { 31.0f, 100.0f }, leftButton), wheel (0.0f, 120.0f / 256.0f, false, false));
    k.mouseUp (mouseAt (k, { 31.0f, 100.0f }, noButton));
    EXPECT_NEAR (host.parameter ("o1_level").getValue(), 0.52f, tolerance);
    EXPECT_EQ (recorder.begins, 1);
}

TEST_F (KnobTest, DoubleClickReturnsToTheDefaultInOneGesture)
{
    auto& k = knobOn ("cutoff");
    auto& cutoff = host.parameter ("cutoff");

    setNormalised ("cutoff", 0.1f);
    // Without a prior press, the double-click opens and closes a gesture of its own.
    k.mouseDoubleClick (mouseAt (k, { 31.0f, 40.0f }, leftButton, 2));
    EXPECT_NEAR (cutoff.getValue(), cutoff.getDefaultValue(), tolerance);
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);

    // The real sequence: the second press opens a drag, the double-click lands in it.
    setNormalised ("cutoff", 0.9f);
    k.mouseDown (mouseAt (k, { 31.0f, 40.0f }, leftButton, 2));
    k.mouseDoubleClick (mouseAt (k, { 31.0f, 40.0f }, leftButton, 2));
    k.mouseUp (mouseAt (k, { 31.0f, 40.0f }, noButton, 2));
    EXPECT_NEAR (cutoff.getValue(), cutoff.getDefaultValue(), tolerance);
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
}

// The arrows step float parameters by 0.01 of the normalised range and the page keys by 0.1; Home
// and End jump to the ends. Stepped parameters such as o1_semi, o1_oct and o1_uni move by their
// interval. From 0.05, Page Down stops at the bottom, 0.
TEST_F (KnobTest, KeysStepByIntervalsOrHundredthsAndTenths)
{
    const struct
    {
        const char* id;
        float start; // plain
        int keyCode;
        float expected; // plain
    } cases[] = {
        { "o1_level", 0.5f, juce::KeyPress::upKey, 0.51f },
        { "o1_level", 0.5f, juce::KeyPress::leftKey, 0.49f },
        { "o1_level", 0.5f, juce::KeyPress::pageUpKey, 0.6f },
        { "o1_level", 0.05f, juce::KeyPress::pageDownKey, 0.0f },
        { "o1_level", 0.5f, juce::KeyPress::homeKey, 0.0f },
        { "o1_level", 0.5f, juce::KeyPress::endKey, 1.0f },
        { "o1_semi", 0.0f, juce::KeyPress::upKey, 1.0f },
        { "o1_semi", 0.0f, juce::KeyPress::pageDownKey, -2.0f },
        { "o1_semi", 12.0f, juce::KeyPress::rightKey, 12.0f },
        { "o1_oct", 0.0f, juce::KeyPress::pageUpKey, 1.0f },
        { "o1_uni", 8.0f, juce::KeyPress::downKey, 7.0f },
    };
    for (const auto& c : cases)
    {
        auto& k = knobOn (c.id);
        auto& p = host.parameter (c.id);
        // Starts are given in plain units and converted to normalised for the host.
        setNormalised (c.id, p.convertTo0to1 (c.start));
        EXPECT_TRUE (k.keyPressed (juce::KeyPress (c.keyCode)));
        EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), c.expected, 1.0e-4f) << c.id << " key " << c.keyCode;
        // At most one gesture is allowed, since o1_semi already at its top of 12 is not moved by
        // Right.
        EXPECT_LE (recorder.begins, 1) << c.id;
        EXPECT_EQ (recorder.ends, recorder.begins) << c.id;
    }

    auto& cutoff = knobOn ("cutoff");
    setNormalised ("cutoff", 0.5f);
    cutoff.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    // Cutoff's range is skewed, so the 0.01 is added in the normalised range, not in plain Hz.
    EXPECT_NEAR (host.parameter ("cutoff").getValue(), 0.51f, tolerance) << "skewed floats step in the normalised range";
    // Tab is left unhandled so that focus traversal can move on.
    EXPECT_FALSE (cutoff.keyPressed (juce::KeyPress (juce::KeyPress::tabKey))) << "Tab must move the focus on";
}

// Host automation moves the knob without the knob answering the host.
TEST_F (KnobTest, HostAutomationSendsNothingBack)
{
    knobOn ("cutoff");
    auto& cutoff = host.parameter ("cutoff");
    // The change comes from another thread, as host automation would. The dispatch loop then runs
    // for 50 ms so updates posted to the message thread are handled before the counts are read.
    std::thread audio ([&cutoff]
    {
        cutoff.setValue (0.25f);
        cutoff.sendValueChangedMessageToListeners (0.25f);
    });
    audio.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // A count of 1 means the knob sent no value back when it followed the change.
    EXPECT_EQ (recorder.changes, 1) << "only the host's own change";
    EXPECT_EQ (recorder.begins, 0);
    EXPECT_EQ (cutoff.getValue(), 0.25f);
}

TEST_F (KnobTest, ScreenReadersReadAndSetThePlainValue)
{
    auto& k = knobOn ("cutoff", "CUTOFF");
    auto& cutoff = host.parameter ("cutoff");
    const auto handler = k.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);

    // The title comes from the parameter's name, not from the knob's upper-case label.
    EXPECT_EQ (handler->getTitle(), "Cutoff");
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
    EXPECT_FALSE (value->isReadOnly());
    EXPECT_EQ (value->getCurrentValueAsString(), cutoff.getCurrentValueAsText());

    // setValue takes plain Hz; the tolerance is 1 Hz because the stored value is a normalised
    // float.
    value->setValue (1000.0);
    EXPECT_NEAR (cutoff.convertFrom0to1 (cutoff.getValue()), 1000.0f, 1.0f);
    EXPECT_NEAR (value->getCurrentValue(), 1000.0, 1.0);
    EXPECT_EQ (recorder.begins, 1);

    // 1e9 Hz lies far beyond the 20000 Hz maximum.
    value->setValue (1.0e9);
    EXPECT_EQ (cutoff.getValue(), 1.0f) << "out-of-range values are limited";
    EXPECT_EQ (value->getRange().getMaximumValue(), 20000.0);
}

TEST_F (KnobTest, EmptyLabelShowsTheParameterName)
{
    // "Cutoff" is the cutoff parameter's name.
    EXPECT_EQ (knobOn ("cutoff").label, "Cutoff");
    EXPECT_EQ (knobOn ("cutoff", "CUTOFF").label, "CUTOFF");
}

juce::Image paintKnob (Knob& k, float scale)
{
    // The image is the knob's 62 x 79 at the given scale, rounded to whole pixels. The transform
    // makes the knob paint at that device scale.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (62 * scale), juce::roundToInt (79 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    k.paintEntireComponent (g, false);
    return image;
}

// The dial is cached at the device's pixel size and rebuilt only when that changes.
TEST_F (KnobTest, DialCacheFollowsTheDeviceScale)
{
    auto& k = knobOn ("cutoff");
    // No dial image exists before the first paint.
    EXPECT_FALSE (k.cachedDial().isValid());

    const struct
    {
        float scale;
        int pixels;
    } cases[] = { { 1.0f, 40 }, { 2.0f, 80 }, { 1.25f, 50 }, { 1.01f, 41 } }; // partial pixels round up
    for (const auto& c : cases)
    {
        paintKnob (k, c.scale);
        const juce::Image first = k.cachedDial(); // shares the cache's pixels
        EXPECT_EQ (first.getWidth(), c.pixels) << "scale " << c.scale;
        paintKnob (k, c.scale);
        // Image equality compares the shared pixel data, so true means no new image was made.
        EXPECT_TRUE (k.cachedDial() == first) << "scale " << c.scale << ": repainting at the same scale reuses the image";
    }
}

// Value 0: no arc, pointer to the lower left; value 1: the arc reaches the lower
// right and so does the pointer. The effects accent is green, the dial grey.
TEST_F (KnobTest, ArcAndPointerShowTheEnds)
{
    knob = std::make_unique<Knob> (host.parameter ("o1_level"), theme, Role::fx, "LEVEL");
    knob->setBounds (0, 0, 62, 79);
    // The dial centre is 20 pixels below dialTop, half the 40-pixel dial.
    const juce::Point<float> centre (31.0f, Knob::dialTop + 20.0f);
    // The accent is told by green exceeding red by more than 60, which the grey dial does not.
    const auto isAccent = [] (juce::Colour c) { return c.getGreen() - c.getRed() > 60; };
    const auto at = [&centre] (const juce::Image& image, float radius, float clockwiseFromTop)
    {
        // Angles run clockwise from straight up, so sin gives the x offset and -cos the y offset
        // in screen coordinates.
        const auto p = centre + juce::Point<float> (std::sin (clockwiseFromTop), -std::cos (clockwiseFromTop)) * radius;
        // Subtracting 0.5 before rounding picks the pixel whose area contains the point.
        return image.getPixelAt (juce::roundToInt (p.x - 0.5f), juce::roundToInt (p.y - 0.5f));
    };
    constexpr float pi = juce::MathConstants<float>::pi;
    // The sweep runs from 1.25 pi at the lower left to 2.75 pi at the lower right (past a full
    // turn), 1.5 pi in all. Both sample angles sit 0.1 inside the ends.
    const float lowerLeft = 1.25f * pi + 0.1f, lowerRight = 2.75f * pi - 0.1f;

    for (const float value : { 0.0f, 1.0f })
    {
        setNormalised ("o1_level", value);
        const auto image = paintKnob (*knob, 1.0f);
        // Arc samples at radius 18.75 near both ends are accent only at value 1, when the arc is
        // full. The pointer samples at radius 9 sit exactly on the end angles, so each finds the
        // pointer only at its own end's value.
        EXPECT_EQ (isAccent (at (image, 18.75f, lowerLeft + 0.3f)), value == 1.0f) << "arc start, value " << value;
        EXPECT_EQ (isAccent (at (image, 18.75f, lowerRight)), value == 1.0f) << "arc end, value " << value;
        EXPECT_EQ (isAccent (at (image, 9.0f, lowerLeft - 0.1f)), value == 0.0f) << "pointer lower left, value " << value;
        EXPECT_EQ (isAccent (at (image, 9.0f, lowerRight + 0.1f)), value == 1.0f) << "pointer lower right, value " << value;
    }
}
} // namespace
} // namespace nimbra::gui
