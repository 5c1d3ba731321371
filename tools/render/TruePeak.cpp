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
constexpr int halfTaps = 8;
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

float truePeakDb (const juce::AudioBuffer<float>& audio)
{
    static const auto kernels = designKernels();
    const int n = audio.getNumSamples();
    float peak = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const auto* x = audio.getReadPointer (channel);
        const auto at = [x, n] (int i) { return i >= 0 && i < n ? x[i] : 0.0f; };
        for (int i = 0; i < n; ++i)
        {
            peak = std::max (peak, std::abs (x[i]));
            const bool inside = i - halfTaps + 1 >= 0 && i + halfTaps < n;
            for (int phase = 1; phase < phases; ++phase)
            {
                // Points between x[i] and x[i + 1], from x[i - halfTaps + 1] to x[i + halfTaps].
                const auto& taps = kernels[static_cast<size_t> (phase)];
                float y = 0.0f;
                if (inside)
                    for (int k = 0; k < 2 * halfTaps; ++k)
                        y += taps[static_cast<size_t> (k)] * x[i - halfTaps + 1 + k];
                else
                    for (int k = 0; k < 2 * halfTaps; ++k)
                        y += taps[static_cast<size_t> (k)] * at (i - halfTaps + 1 + k);
                peak = std::max (peak, std::abs (y));
            }
        }
    }
    return peak > 0.0f ? std::max (truePeakFloorDb, 20.0f * std::log10 (peak)) : truePeakFloorDb;
}
} // namespace nimbra::render
