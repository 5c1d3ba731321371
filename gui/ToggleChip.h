#pragma once

#include "gui/PressableControl.h"
#include "gui/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace nimbra::gui
{
// A lamp button that shows and flips a switch parameter; each flip (left press, or
// Return/Space with keyboard focus) is one complete host gesture.
class ToggleChip : public PressableControl
{
public:
    ToggleChip (juce::AudioParameterBool& parameter, const ThemeSource& themeSource, Role chipRole, juce::String caption);
    ~ToggleChip() override;

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void press() override; // flips the switch

    juce::AudioParameterBool& param;
    const ThemeSource& theme;
    const Role role;
    const juce::String label;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleChip)
};
} // namespace nimbra::gui
