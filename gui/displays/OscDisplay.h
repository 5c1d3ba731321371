#pragma once

#include "gui/displays/ParamView.h"

namespace nimbra::gui
{
// One oscillator's waveform, two cycles wide, with its unison copies spread
// around it; the header names the wave, the voice count and any transposition.
class OscDisplay final : public ParamView
{
public:
    // oscillator: 0 or 1.
    OscDisplay (juce::AudioProcessorValueTreeState& parameters, const ThemeSource& themeSource, int oscillator);

    juce::String headerTitle() const;
    juce::String headerSubtitle() const;

    void paint (juce::Graphics& g) override;

private:
    juce::String idOf (const char* name) const;

    int index;
};

// The oscillator's shape at a phase fraction 0..1 (saw, pulse, triangle, sine); 0 for any other wave.
float oscWaveValue (int wave, float phase, float pulseWidth) noexcept;
} // namespace nimbra::gui
