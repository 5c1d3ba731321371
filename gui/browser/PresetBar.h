#pragma once

#include "gui/PressableControl.h"
#include "gui/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace nimbra
{
class NimbraFlurrProcessor;
}

namespace nimbra::gui
{
// The header strip that names the current preset: its category in the category's
// colour, its name, a dot while the sound differs from the preset, and two arrows
// that step to the previous and next preset. It only shows copies; the owner calls
// `refresh` whenever the current preset or its modified flag changes.
// Message thread only.
class PresetBar : public juce::Component
{
public:
    // One of the two step buttons: a focusable button drawn as a square arrow key.
    class StepArrow : public PressableControl
    {
    public:
        StepArrow (PresetBar& owner, int step);

        void paint (juce::Graphics& g) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        const int step; // -1 or +1

    private:
        void press() override;

        PresetBar& bar;
    };

    PresetBar (NimbraFlurrProcessor& processor, const ThemeSource& theme, std::function<void()> openAction,
               std::function<void (int)> stepAction);
    ~PresetBar() override;

    // Rereads the current preset and its modified flag, then repaints.
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    StepArrow& getArrow (int step) noexcept { return step < 0 ? previous : next; }

    // Where the modified dot's centre lies for the current texts and bar size.
    juce::Point<float> dotCentre() const;

    NimbraFlurrProcessor& processor;
    const ThemeSource& theme;
    std::function<void()> onOpen;      // a click outside the arrows; none means nothing happens
    std::function<void (int)> onStep; // -1 or +1 from the arrows
    juce::String nameText;
    juce::String categoryText; // in capitals; empty without a category
    Rgb colour;                // of the category text and the modified dot
    bool dirty = false;

private:
    float nameLeft() const;

    StepArrow previous { *this, -1 };
    StepArrow next { *this, +1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
} // namespace nimbra::gui
