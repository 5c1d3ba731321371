#pragma once

#include "tools/render/OfflineRenderer.h"

namespace nimbra::bench
{
struct TimedRender
{
    double audioSeconds = 0.0;
    double cpuSeconds = 0.0;  // process CPU time of the block loop alone
    float peak = 0.0f;        // to tell a silent (misconfigured) render apart

    // Audio seconds per CPU second: 10 means ten times faster than real time.
    double realTimeFactor() const { return cpuSeconds > 0.0 ? audioSeconds / cpuSeconds : 0.0; }
};

// Renders the sequence as flurr-render does and times the processing, without
// preparation and release.
TimedRender timeRender (juce::AudioProcessor& processor, const juce::MidiMessageSequence& sequence,
                        const render::RenderSettings& settings);
} // namespace nimbra::bench
