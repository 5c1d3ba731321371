/*
 * Builds one page holding a nav tile, a pill button, a segmented selector, a toggle chip, and a
 * section frame with a knob inside. It then checks the keyboard focus order and that clicks take
 * no focus. ParameterHost supplies the parameters the controls bind to.
 */
#include "gui/Knob.h"
#include "gui/NavTile.h"
#include "gui/PillButton.h"
#include "gui/SectionFrame.h"
#include "gui/SegmentedSelector.h"
#include "gui/ToggleChip.h"

#include "gui/WidgetRig.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
using namespace test;

// Tab visits every control, also those inside a section frame, in reading order;
// a click never takes the focus.
TEST (FocusableControl, TabReachesEveryControlInReadingOrder)
{
    ParameterHost host;
    ThemeSource theme;
    juce::Component page;
    page.setBounds (0, 0, 736, 372);

    NavTile tile ("FILTER", theme, Role::filter, {});
    PillButton button ("INIT", theme, {}, {});
    Segmented selector (host.parameter<juce::AudioParameterChoice> ("f_type"), theme, Role::filter, { "LP 24", "LP 12", "BP 12", "HP 12" });
    ToggleChip chip (host.parameter<juce::AudioParameterBool> ("lfo_retrig"), theme, Role::lfo, "RETRIG");
    SectionFrame frame (theme);
    Knob knob (host.parameter ("cutoff"), theme, Role::filter, "CUTOFF");

    tile.setBounds (0, 0, 120, 56);
    button.setBounds (200, 0, 50, 24);
    frame.setBounds (424, 60, 312, 113);
    knob.setBounds (12, 26, 62, 79);
    selector.setBounds (0, 346, 328, 26);
    chip.setBounds (336, 346, 76, 26);
    // The frame is a child of the page, but the knob is a child only of the frame, so the
    // traverser reaches the knob through the frame.
    for (auto* c : std::initializer_list<juce::Component*> { &tile, &button, &frame, &selector, &chip })
        page.addAndMakeVisible (c);
    frame.addAndMakeVisible (knob);

    // The knob sits at (12, 26) in the frame, which is (436, 86) on the page. That places it after
    // the tile and button on the top row and before the selector and chip at y 346. The frame
    // itself is not in the list.
    const auto order = page.createKeyboardFocusTraverser()->getAllComponents (&page);
    const std::vector<juce::Component*> expected { &tile, &button, &knob, &selector, &chip };
    EXPECT_EQ (order, expected);
    for (auto* c : expected)
        EXPECT_FALSE (c->getMouseClickGrabsKeyboardFocus()) << c->getTitle();
}
} // namespace
} // namespace nimbra::gui
