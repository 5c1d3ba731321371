#include "tools/bench/TimedRender.h"

#include "tools/bench/ProcessCpuTime.h"

namespace nimbra::bench
{
TimedRender timeRender (juce::AudioProcessor& processor, const juce::MidiMessageSequence& sequence,
                        const render::RenderSettings& settings)
{
    double start = 0.0;
    double end = 0.0;
    // The renderer reports 0 right after preparing and 1 before releasing. The clock
    // is read only then: reading it per block would cost a fast render several percent.
    const auto audio = render::renderOffline (processor, sequence, settings, [&start, &end] (double done)
    {
        if (done == 0.0)
            start = processCpuSeconds();
        else if (done == 1.0)
            end = processCpuSeconds();
    });

    TimedRender result;
    result.audioSeconds = audio.getNumSamples() / settings.sampleRate;
    result.cpuSeconds = end - start;
    result.peak = audio.getMagnitude (0, audio.getNumSamples());
    return result;
}
} // namespace nimbra::bench
