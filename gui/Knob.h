#pragma once

#include "gui/ParamKnob.h"

namespace nimbra::gui
{
// The rotary knob: label plate, dial with a 270-degree value arc in the role's
// accent, and the value text; `compact` is the PERFORM strip's look (value on top,
// label pill below). The dial's static part is cached at the device's pixel scale.
class Knob : public ParamKnob
{
public:
    Knob (juce::RangedAudioParameter& parameter, const ThemeSource& themeSource, Role knobRole, const juce::String& labelText);
    ~Knob() override;

    void paint (juce::Graphics& g) override;

    // Design geometry: dial diameter and the dial box's top.
    static constexpr float dialDiameter = 40.0f;
    static constexpr float dialTop = 18.50390625f;

    // The cached static dial, invalid before the first paint.
    const juce::Image& cachedDial() const noexcept { return dialCache; }

    const Role role;
    const juce::String label;
    bool compact = false; // set once before the knob is first shown

private:
    void drawDial (juce::Graphics& g, float value, Rgb accent, bool lit);
    void refreshDialCache (juce::Graphics& g, const Palette& palette);

    juce::Image dialCache;
    const Palette* dialCachePalette = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace nimbra::gui
