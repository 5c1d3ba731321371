#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace nimbra::gui
{
// What a screen reader sees of a control that acts when pressed (button, tile, chip):
// the press action, an optional on/off state and a description read live.
class PressableAccessibility final : public juce::AccessibilityHandler
{
public:
    PressableAccessibility (juce::Component& control, juce::AccessibilityRole role, std::function<void()> press,
                            std::function<bool()> isOn = {}, std::function<juce::String()> describe = {});

    juce::AccessibleState getCurrentState() const override;
    juce::String getDescription() const override;

private:
    std::function<bool()> isOnNow;
    std::function<juce::String()> describeNow;
};
} // namespace nimbra::gui
