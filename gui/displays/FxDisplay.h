#pragma once

#include "gui/displays/ParamView.h"

#include <vector>

namespace nimbra::gui
{
// Chorus, delay and reverb on one time axis: the reverb's decaying tail, the
// delay's echoes alternating left (up) and right (down), the chorus sweep on top.
class FxDisplay final : public ParamView
{
public:
    FxDisplay (juce::AudioProcessorValueTreeState& parameters, const ThemeSource& themeSource);

    juce::String headerTitle() const;
    juce::String headerSubtitle() const;

    void paint (juce::Graphics& g) override;
};

// Seconds the picture spans: long enough for the tail and the echoes, 1 to 8.
float fxWindowSeconds (float reverbDecaySeconds, float delayMs) noexcept;

struct EchoTap
{
    float seconds;
    float gain;
};

// The echoes inside the window, first to last: at most 12, each the feedback times the one before.
std::vector<EchoTap> echoTaps (float delayMs, float feedback, float windowSeconds);
} // namespace nimbra::gui
