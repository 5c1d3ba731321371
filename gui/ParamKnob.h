#pragma once

#include "gui/FocusableControl.h"
#include "gui/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace nimbra::gui
{
// A control bound to one parameter, edited by vertical drag (Shift for fine), wheel,
// double-click to default and the keyboard. Every edit is one host gesture: a drag
// from press to release, each wheel event, key press or double-click on its own.
// It does not paint; Knob gives it a look.
class ParamKnob : public FocusableControl
{
public:
    ParamKnob (juce::RangedAudioParameter& parameter, const ThemeSource& themeSource);
    ~ParamKnob() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress& key) override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Pixels of vertical drag for the whole normalised range, normally and with Shift.
    static constexpr float dragPixels = 300.0f;
    static constexpr float fineDragPixels = 3000.0f;
    // Normalised change per wheel step, normally and with Shift.
    static constexpr float wheelStep = 0.02f;
    static constexpr float fineWheelStep = 0.002f;

    // The normalised value one arrow (or, when large, one Page) key step away.
    float keyStepFrom (float normalised, int direction, bool large) const;

    // Sets the normalised value: inside the running drag's gesture, else as a gesture of its own.
    void setNormalisedValue (float normalised);

protected:
    juce::RangedAudioParameter& param;
    const ThemeSource& theme;
    juce::ParameterAttachment attachment;

    bool dragging = false;
    float dragStartY = 0.0f;
    float dragStartValue = 0.0f; // normalised, at the anchor
    bool fineDrag = false;       // Shift was held when the anchor was set

private:
    void setAnchor (float y, bool fine);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamKnob)
};
} // namespace nimbra::gui
