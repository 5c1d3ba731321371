#pragma once

#include "gui/PaintCache.h"
#include "gui/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace nimbra::gui
{
// The titled panel that groups knobs on a page (light) and the PERFORM strip (dark).
// Clicks pass through to its children.
class SectionFrame : public juce::Component
{
public:
    explicit SectionFrame (const ThemeSource& themeSource);
    ~SectionFrame() override;

    void paint (juce::Graphics& g) override;

    // The part of the frame, in its parent's coordinates, that its opaque body
    // covers whatever the scale: nothing painted under it before shows.
    juce::Rectangle<int> coveredArea() const;

    // Set by the owner after construction, followed by a repaint.
    juce::String title;
    bool dark = false;
    Role role = Role::neutral;

private:
    void paintPanel (juce::Graphics& g) const;

    const ThemeSource& theme;
    PaintCache picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionFrame)
};
} // namespace nimbra::gui
