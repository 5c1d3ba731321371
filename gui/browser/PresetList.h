#pragma once

#include "gui/PaintCache.h"
#include "gui/Theme.h"
#include "presets/PresetLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace nimbra::gui
{
// The browser's list of matching presets: one 24-pixel row per preset on a
// 26-pixel pitch, with its category swatch, name, category, a short summary and a
// favourite star. A click loads the row, a click on the star toggles it; the wheel
// scrolls (there is no scroll bar). The rows point into the library, so the owner
// replaces them with `setItems` after every change of the library's lists.
// Message thread only.
class PresetList : public juce::Component
{
public:
    static constexpr float rowPitch = 26.0f;
    static constexpr float rowHeight = 24.0f;
    static constexpr float topMargin = 6.0f;

    PresetList (const ThemeSource& theme, const presets::PresetLibrary& library);
    ~PresetList() override;

    // Replaces the rows, selects row `selected` (-1 for none) and scrolls it into view.
    void setItems (std::vector<const presets::Preset*> newItems, int selected);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // The row under a point of the list, or -1.
    int rowAt (juce::Point<float> position) const noexcept;

    // "user", then the first two tags, joined by the narrow separator.
    static juce::String summaryOf (const presets::Preset& preset);

    const std::vector<const presets::Preset*>& getItems() const noexcept { return items; }
    int getSelectedRow() const noexcept { return selectedRow; }
    int getHoveredRow() const noexcept { return hoveredRow; }
    float getScroll() const noexcept { return scroll; }

    std::function<void (int)> onSelect;          // row clicked
    std::function<void (int)> onToggleFavourite; // a row's star clicked

private:
    float largestScroll() const noexcept;

    const ThemeSource& theme;
    const presets::PresetLibrary* library;
    std::vector<const presets::Preset*> items;
    int selectedRow = -1;
    int hoveredRow = -1;
    float scroll = 0.0f;
    PaintCache panelMiddle { true }; // the well's gradient costs more than all the rows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetList)
};
} // namespace nimbra::gui
