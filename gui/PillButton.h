#pragma once

#include "gui/PressableControl.h"
#include "gui/Theme.h"

#include <functional>

namespace nimbra::gui
{
// A small push button: metal body, bold caption, action on a left press (or
// Return/Space with keyboard focus). The caption is drawn in the accent the owner's
// function gives, so a button whose accent changes with state (PRESETS while the
// browser is open) shows it; buttons with the text accent look plain.
class PillButton : public PressableControl
{
public:
    PillButton (const juce::String& labelText, const ThemeSource& themeSource, std::function<Rgb (const Palette&)> accentFunction,
                std::function<void()> clickAction);
    ~PillButton() override;

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::String label; // the owner may replace it (and the accessible title) and repaint
    const ThemeSource& theme;
    std::function<Rgb (const Palette&)> accent; // the text colour when unset
    std::function<void()> onClick;

private:
    void press() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PillButton)
};

// The width a pill button gives its label: measured in semi-bold 11 (it draws in
// bold), rounded up, with 10 pixels either side.
int pillButtonWidth (const juce::String& label);
} // namespace nimbra::gui
