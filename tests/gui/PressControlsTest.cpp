// The controls that act on a press: navigation tile, pill button and toggle chip.

#include "gui/NavTile.h"
#include "gui/PillButton.h"
#include "gui/ToggleChip.h"

#include "gui/WidgetRig.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
using namespace test;

// The tile and the button share one counter, reset by `check` for each control.
TEST (PressControls, LeftPressReturnAndSpaceActRightPressDoesNot)
{
    ThemeSource theme;
    int clicks = 0;
    NavTile tile ("FILTER", theme, Role::filter, [&clicks] { ++clicks; });
    PillButton button ("INIT", theme, [] (const Palette& p) { return p.text; }, [&clicks] { ++clicks; });

    // A generic lambda, so one check serves both control types. The count is cumulative: a right
    // press gives 0, a left press 1, Return and Space bring it to 3 while Tab is refused, and the
    // accessibility press makes 4.
    const auto check = [&clicks] (auto& control)
    {
        control.setBounds (0, 0, 120, 56);
        clicks = 0;
        control.mouseDown (mouseAt (control, { 10.0f, 10.0f }, rightButton));
        EXPECT_EQ (clicks, 0) << control.getTitle();
        control.mouseDown (mouseAt (control, { 10.0f, 10.0f }, leftButton));
        // The release carries no button and must not add a second click.
        control.mouseUp (mouseAt (control, { 10.0f, 10.0f }, noButton));
        EXPECT_EQ (clicks, 1) << control.getTitle() << ": acts on press, not on release";
        EXPECT_TRUE (control.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_TRUE (control.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
        EXPECT_FALSE (control.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        EXPECT_EQ (clicks, 3) << control.getTitle();

        const auto handler = control.createAccessibilityHandler();
        ASSERT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::press));
        handler->getActions().invoke (juce::AccessibilityActionType::press);
        EXPECT_EQ (clicks, 4) << control.getTitle();
    };
    check (tile);
    check (button);
    EXPECT_EQ (tile.getTitle(), "FILTER");
    EXPECT_EQ (button.getTitle(), "INIT");
}

// Each left press on the chip toggles the bool on mouse down, wrapped in its own begin/end
// gesture.
TEST (PressControls, EachChipClickFlipsTheSwitchInItsOwnGesture)
{
    ParameterHost host;
    ThemeSource theme;
    auto& retrigger = host.parameter<juce::AudioParameterBool> ("lfo_retrig");
    const bool initial = retrigger.get();
    // The recorder is attached after `initial` is read and before the chip exists, so its counts
    // start at zero for the chip's actions.
    HostRecorder recorder (host);
    ToggleChip chip (retrigger, theme, Role::lfo, "RETRIG");
    chip.setBounds (0, 0, 76, 26);

    chip.mouseDown (mouseAt (chip, { 30.0f, 13.0f }, leftButton));
    EXPECT_NE (retrigger.get(), initial);
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
    // A second press restores the initial value, in a second gesture.
    chip.mouseDown (mouseAt (chip, { 30.0f, 13.0f }, leftButton));
    EXPECT_EQ (retrigger.get(), initial);
    EXPECT_EQ (recorder.begins, 2);

    chip.mouseDown (mouseAt (chip, { 30.0f, 13.0f }, rightButton));
    EXPECT_EQ (retrigger.get(), initial);

    const auto handler = chip.createAccessibilityHandler();
    // The title is the parameter's name, cut to at most 64 characters.
    EXPECT_EQ (handler->getTitle(), retrigger.getName (64));
    EXPECT_EQ (handler->getCurrentState().isChecked(), initial);
    // Space toggles as a click does and opens a third gesture; the checked state follows the
    // parameter.
    EXPECT_TRUE (chip.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (handler->getCurrentState().isChecked(), ! initial);
    EXPECT_EQ (recorder.begins, 3);
}
} // namespace
} // namespace nimbra::gui
