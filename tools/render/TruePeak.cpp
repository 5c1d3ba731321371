#include "tools/render/TruePeak.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nimbra::render
{
namespace
{
// Taps on each side of an interpolated point: enough for the overshoot of
// content up to about 18 kHz at 48 kHz to be read within a few tenths of a dB.
constexpr int halfTaps = TruePeakMeter::halfTaps;
constexpr int phases = truePeakOversampling;

using PhaseTaps = std::array<float, 2 * halfTaps>;

// Interpolation kernels for the points 1/4, 2/4 and 3/4 of the way from one
// sample to the next: a sinc under a Blackman window spanning all the taps.
std::array<PhaseTaps, phases> designKernels()
{
    std::array<PhaseTaps, phases> kernels {};
    const double pi = juce::MathConstants<double>::pi;
    for (int phase = 1; phase < phases; ++phase)
    {
        const double fraction = static_cast<double> (phase) / phases;
        double sum = 0.0;
        for (int k = 0; k < 2 * halfTaps; ++k)
        {
            const double t = (k - halfTaps + 1) - fraction; // distance of tap k from the point, in samples
            const double sinc = std::sin (pi * t) / (pi * t);
            const double w = 0.5 * (t / halfTaps + 1.0); // 0..1 across the span
            const double blackman = 0.42 - 0.5 * std::cos (2.0 * pi * w) + 0.08 * std::cos (4.0 * pi * w);
            kernels[static_cast<size_t> (phase)][static_cast<size_t> (k)] = static_cast<float> (sinc * blackman);
            sum += sinc * blackman;
        }
        for (auto& tap : kernels[static_cast<size_t> (phase)]) // unity gain at DC
            tap = static_cast<float> (tap / sum);
    }
    return kernels;
}
} // namespace

void TruePeakMeter::Channel::push (float sample)
{
    static const auto kernels = designKernels();
    std::copy (recent.begin() + 1, recent.end(), recent.begin());
    recent.back() = sample;
    if (++pushed <= halfTaps)
        return; // no sample of the signal has all its following points yet

    // recent[halfTaps - 1] is the sample whose following points are now known.
    peak = std::max (peak, std::abs (recent[static_cast<size_t> (halfTaps - 1)]));
    for (int phase = 1; phase < phases; ++phase)
    {
        const auto& taps = kernels[static_cast<size_t> (phase)];
        float y = 0.0f;
        for (size_t k = 0; k < taps.size(); ++k)
            y += taps[k] * recent[k];
        peak = std::max (peak, std::abs (y));
    }
}

void TruePeakMeter::add (const juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < std::min (2, audio.getNumChannels()); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            channels[static_cast<size_t> (channel)].push (audio.getSample (channel, i));
}

float TruePeakMeter::peakDb() const
{
    float peak = 0.0f;
    for (auto channel : channels)
    {
        // The last samples' points, read against the silence after the end.
        for (int k = 0; k < halfTaps; ++k)
            channel.push (0.0f);
        peak = std::max (peak, channel.peak);
    }
    return peak > 0.0f ? std::max (truePeakFloorDb, 20.0f * std::log10 (peak)) : truePeakFloorDb;
}

float truePeakDb (const juce::AudioBuffer<float>& audio)
{
    TruePeakMeter meter;
    meter.add (audio);
    return meter.peakDb();
}
} // namespace nimbra::render
