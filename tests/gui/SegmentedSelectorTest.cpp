/*
 * Tests a segmented selector bound to the filter-type choice parameter: which click picks which
 * segment, what is painted, keyboard steps, and the accessibility value. The fixture builds a
 * fresh selector for each label set over one parameter host. `setIndex` moves the parameter and
 * then zeroes the recorder, so each case counts only the gestures caused by the action under test.
 * Cases run one after another on the same selector.
 */
#include "gui/SegmentedSelector.h"

#include "gui/WidgetRig.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
using namespace test;

class SegmentedTest : public ::testing::Test
{
protected:
    // Replaces any previous selector. Four labels across 412 pixels give segments 100.75 wide with
    // 3-pixel gaps.
    Segmented& selectorWith (juce::StringArray labels)
    {
        selector = std::make_unique<Segmented> (filterType, theme, Role::filter, std::move (labels));
        selector->setBounds (0, 0, 412, 26);
        return *selector;
    }

    void setIndex (int index)
    {
        filterType = index; // AudioParameterChoice's assignment notifies the host
        // Drops the gesture and change counts caused by the assignment itself.
        recorder.clear();
    }

    ParameterHost host;
    // Declared after `host`, so it is constructed after it and destroyed before it.
    HostRecorder recorder { host };
    ThemeSource theme;
    // Bound after `host` is built, since it refers into the host's parameter state.
    juce::AudioParameterChoice& filterType = host.parameter<juce::AudioParameterChoice> ("f_type");
    std::unique_ptr<Segmented> selector;
};

const juce::StringArray filterLabels { "LP 24", "LP 12", "BP 12", "HP 12" };

TEST_F (SegmentedTest, ClickPicksTheSegmentUnderItAsOneGesture)
{
    // Clicks divide the width into equal quarters of 103, gaps included, so 102.9 picks 0 and
    // 103.0 picks 1. Positions are clamped: 412 and 500 pick 3, and −4 picks 0. A click on the
    // already lit segment opens no gesture.
    const struct
    {
        float x;
        int start, expected, gestures;
    } cases[] = {
        { 0.0f, 3, 0, 1 },     { 102.9f, 3, 0, 1 }, { 103.0f, 0, 1, 1 },  { 250.0f, 0, 2, 1 },
        { 411.9f, 0, 3, 1 },   { 412.0f, 0, 3, 1 }, // the right edge belongs to the last segment
        { 500.0f, 0, 3, 1 },   { -4.0f, 2, 0, 1 },  { 320.0f, 3, 3, 0 }, // the lit segment: nothing
    };
    auto& s = selectorWith (filterLabels);
    for (const auto& c : cases)
    {
        setIndex (c.start);
        s.mouseDown (mouseAt (s, { c.x, 13.0f }, leftButton));
        EXPECT_EQ (filterType.getIndex(), c.expected) << "x " << c.x;
        EXPECT_EQ (recorder.begins, c.gestures) << "x " << c.x;
        EXPECT_EQ (recorder.ends, c.gestures) << "x " << c.x;
    }

    setIndex (3);
    s.mouseDown (mouseAt (s, { 10.0f, 13.0f }, rightButton));
    EXPECT_EQ (filterType.getIndex(), 3) << "right clicks do nothing";
}

TEST_F (SegmentedTest, LightsOnlyTheSelectedSegment)
{
    auto& s = selectorWith (filterLabels);
    setIndex (3);
    juce::Image image (juce::Image::ARGB, 412, 26, true);
    juce::Graphics g (image);
    s.paintEntireComponent (g, false);

    // Lamp centres: segments 100.75 wide, 3 apart, lamps at y 6.5.
    const auto litLamp = lighten (accentFor (theme.palette(), Role::filter), 0.4f).withAlpha();
    // Samples each lamp centre: pitch 103.75, half segment 50.375, minus 0.5 for the pixel index,
    // at row 6. Only segment 3 may exactly match the lit colour.
    for (int i = 0; i < 4; ++i)
    {
        const auto pixel = image.getPixelAt (juce::roundToInt (i * 103.75f + 50.375f - 0.5f), 6);
        EXPECT_EQ (pixel == litLamp, i == 3) << "segment " << i;
    }
}

TEST_F (SegmentedTest, WithoutLabelsItDrawsNothingAndAClickPicksTheFirst)
{
    auto& s = selectorWith ({});
    setIndex (2);
    juce::Image image (juce::Image::ARGB, 412, 26, true);
    juce::Graphics g (image);
    s.paintEntireComponent (g, false);
    // Sampled every 7 pixels along the middle row; every sample must be fully transparent.
    for (int x = 0; x < 412; x += 7)
        ASSERT_EQ (image.getPixelAt (x, 13).getAlpha(), 0) << "x " << x;

    // With no labels, any click selects index 0 in one gesture.
    s.mouseDown (mouseAt (s, { 300.0f, 13.0f }, leftButton));
    EXPECT_EQ (filterType.getIndex(), 0);
    EXPECT_EQ (recorder.begins, 1);
}

TEST_F (SegmentedTest, ArrowsHomeAndEndMoveTheSelection)
{
    // Right and up step forward and left steps back, stopping at the ends without wrapping; Home
    // and End jump to 0 and 3. A gesture is opened only when the index actually changes.
    const struct
    {
        int start, keyCode, expected;
    } cases[] = {
        { 1, juce::KeyPress::rightKey, 2 }, { 1, juce::KeyPress::upKey, 2 },   { 1, juce::KeyPress::leftKey, 0 },
        { 0, juce::KeyPress::leftKey, 0 },  { 3, juce::KeyPress::rightKey, 3 }, { 2, juce::KeyPress::homeKey, 0 },
        { 0, juce::KeyPress::endKey, 3 },
    };
    auto& s = selectorWith (filterLabels);
    for (const auto& c : cases)
    {
        setIndex (c.start);
        EXPECT_TRUE (s.keyPressed (juce::KeyPress (c.keyCode)));
        EXPECT_EQ (filterType.getIndex(), c.expected) << "from " << c.start << " key " << c.keyCode;
        EXPECT_EQ (recorder.begins, c.start != c.expected ? 1 : 0);
    }
    // Tab is not consumed, leaving it for focus traversal.
    EXPECT_FALSE (s.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
}

TEST_F (SegmentedTest, ScreenReadersReadAndSetTheCaption)
{
    auto& s = selectorWith (filterLabels);
    setIndex (1);
    const auto handler = s.createAccessibilityHandler();
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);

    EXPECT_EQ (handler->getTitle(), "Filter Type");
    EXPECT_EQ (value->getCurrentValueAsString(), "LP 12");
    EXPECT_FALSE (value->isReadOnly());

    // Captions match regardless of case, so "hp 12" selects index 3. `setValue` takes the index
    // directly. Each of the two changes is one gesture, and an unknown caption changes nothing.
    // The range's maximum is the last index, 3.
    value->setValueAsString ("hp 12");
    EXPECT_EQ (filterType.getIndex(), 3);
    value->setValue (2.0);
    EXPECT_EQ (filterType.getIndex(), 2);
    EXPECT_EQ (recorder.begins, 2);
    value->setValueAsString ("NOTCH");
    EXPECT_EQ (filterType.getIndex(), 2) << "unknown captions change nothing";
    EXPECT_EQ (value->getRange().getMaximumValue(), 3.0);
}
} // namespace
} // namespace nimbra::gui
