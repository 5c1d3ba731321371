/*
 * Builds an accessibility handler whose actions call the control's press function. A toggle action
 * and a checkable state are added only when an isOn function is given. State and description are
 * computed from the stored functions on every query, so they follow the control's current state.
 */
#include "gui/PressableAccessibility.h"

namespace nimbra::gui
{
namespace
{
juce::AccessibilityActions pressActions (std::function<void()> press, bool toggles)
{
    juce::AccessibilityActions actions;
    actions.addAction (juce::AccessibilityActionType::press, press);
    if (toggles)
        actions.addAction (juce::AccessibilityActionType::toggle, press);
    return actions;
}
} // namespace

PressableAccessibility::PressableAccessibility (juce::Component& control, juce::AccessibilityRole controlRole, std::function<void()> press,
                                                std::function<bool()> isOn, std::function<juce::String()> describe)
    : juce::AccessibilityHandler (control, controlRole, pressActions (std::move (press), isOn != nullptr)),
      isOnNow (std::move (isOn)),
      describeNow (std::move (describe))
{
}

juce::AccessibleState PressableAccessibility::getCurrentState() const
{
    auto state = juce::AccessibilityHandler::getCurrentState();
    // Without isOn the control is reported as not checkable.
    if (isOnNow == nullptr)
        return state;
    state = state.withCheckable();
    return isOnNow() ? state.withChecked() : state;
}

juce::String PressableAccessibility::getDescription() const
{
    // A describe function replaces the base handler's description entirely.
    return describeNow != nullptr ? describeNow() : juce::AccessibilityHandler::getDescription();
}
} // namespace nimbra::gui
