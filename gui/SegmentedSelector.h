#pragma once

#include "gui/FocusableControl.h"
#include "gui/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace nimbra::gui
{
// A row of lamp segments that shows and sets a choice parameter. A left click on a
// segment (or an arrow, Home or End key with keyboard focus) picks it as one
// complete host gesture; picking the lit segment does nothing.
class Segmented : public FocusableControl
{
public:
    Segmented (juce::AudioParameterChoice& parameter, const ThemeSource& themeSource, Role segmentRole, juce::StringArray segmentLabels);
    ~Segmented() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The segment under x; x at the right edge still belongs to the last segment.
    int segmentAt (float x) const noexcept;

    // Selects the index (limited to the segments) as one gesture, unless it is selected.
    void select (int index);

    static constexpr float segmentGap = 3.0f;

private:
    juce::AudioParameterChoice& param;
    const ThemeSource& theme;
    const Role role;
    const juce::StringArray labels;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Segmented)
};
} // namespace nimbra::gui
