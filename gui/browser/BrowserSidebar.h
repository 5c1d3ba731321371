/*
 * Declares the sidebar entry and the column that owns the entries. The entries' fields are public
 * so the owning browser can set count and selected and then repaint.
 */
#pragma once

#include "gui/Theme.h"
#include "presets/PresetFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace nimbra::gui
{
// One filter of the browser's sidebar: swatch, label and how many presets it holds.
class SidebarItem : public juce::Component
{
public:
    SidebarItem (const ThemeSource& theme, presets::PresetFilter filter, const juce::String& label, Rgb colour,
                 std::function<void (presets::PresetFilter)> clickAction);
    ~SidebarItem() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    // Handed back unchanged to the click action.
    const presets::PresetFilter filter;
    const juce::String label;
    const Rgb colour;
    // Written by the owner; painting only reads it, so a change shows after the owner's repaint.
    std::int32_t count = 0;
    bool selected = false;

private:
    const ThemeSource& theme;
    std::function<void (presets::PresetFilter)> onClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidebarItem)
};

// The browser's filter chooser: ALL, FAVOURITES, USER, then the thirteen categories.
class BrowserSidebar : public juce::Component
{
public:
    BrowserSidebar (const ThemeSource& theme, std::function<void (presets::PresetFilter)> chooseFilter);
    ~BrowserSidebar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const std::vector<std::unique_ptr<SidebarItem>>& getItems() const noexcept { return items; }

private:
    const ThemeSource& theme;
    // The order matches sidebarFilters; resized treats the first three entries as the fixed ones
    // and the rest as categories.
    std::vector<std::unique_ptr<SidebarItem>> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserSidebar)
};
} // namespace nimbra::gui
