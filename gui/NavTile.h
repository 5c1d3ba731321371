#pragma once

#include "gui/PressableControl.h"
#include "gui/Theme.h"

#include <functional>

namespace nimbra::gui
{
// One entry of the page navigation: lamp, title and a summary subtitle.
// A left press (or Return/Space with keyboard focus) calls onClick.
class NavTile : public PressableControl
{
public:
    NavTile (const juce::String& titleText, const ThemeSource& themeSource, Role tileRole, std::function<void()> clickAction);
    ~NavTile() override;

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    const juce::String title;
    juce::String subtitle; // replaced by the owner, who repaints
    const ThemeSource& theme;
    const Role role;
    std::function<void()> onClick;
    bool selected = false; // set by the owner, who repaints

private:
    void press() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NavTile)
};
} // namespace nimbra::gui
