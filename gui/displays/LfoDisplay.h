#pragma once

#include "gui/displays/ParamView.h"

#include <vector>

namespace nimbra::gui
{
// One second of the LFO at its rate: at least three quarters of a cycle, at most 30.
class LfoDisplay final : public ParamView
{
public:
    LfoDisplay (juce::AudioProcessorValueTreeState& parameters, const ThemeSource& themeSource);

    juce::String headerTitle() const;
    juce::String headerSubtitle() const;

    void paint (juce::Graphics& g) override;
};

// The LFO's value at cycle `cycle`, phase fraction 0..1 of it: sine, triangle,
// falling saw, square, or sample and hold (a fixed step per cycle number).
float lfoShapeValue (int shape, int cycle, float phase) noexcept;

// The picture's line for a display of that size: 601 points across the plot.
std::vector<juce::Point<float>> lfoCurve (int shape, float rateHz, float width, float height);
} // namespace nimbra::gui
