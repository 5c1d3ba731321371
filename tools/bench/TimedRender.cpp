#include "tools/bench/TimedRender.h"

#include "tools/bench/ProcessCpuTime.h"

namespace nimbra::bench
{
TimedRender timeRender (juce::AudioProcessor& processor, const juce::MidiMessageSequence& sequence,
                        const render::RenderSettings& settings)
{
    double start = 0.0;
    double end = 0.0;
    // The renderer reports 0 right after preparing and 1 before releasing.
    const auto audio = render::renderOffline (processor, sequence, settings, [&start, &end] (double done)
    {
        const double now = processCpuSeconds();
        if (done == 0.0)
            start = now;
        end = now;
    });

    TimedRender result;
    result.audioSeconds = audio.getNumSamples() / settings.sampleRate;
    result.cpuSeconds = end - start;
    result.peak = audio.getMagnitude (0, audio.getNumSamples());
    return result;
}
} // namespace nimbra::bench
