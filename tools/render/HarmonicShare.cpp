/*
 * Mixes all channels of the stretch into one signal, applies a Hann window, zero-pads it to a
 * power of two and takes a magnitude FFT. Each bin's power counts in the total, and also on the
 * harmonics when it lies near a whole multiple of the fundamental.
 */
#include "tools/render/HarmonicShare.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace nimbra::render
{
double harmonicShare (const juce::AudioBuffer<float>& audio, double sampleRate, double fundamentalHz, double tolerance,
                      SpectrumStretch stretch)
{
    // Both ends are clamped to the buffer and the end is kept at or after the start, so a reversed
    // stretch becomes empty.
    const int first = std::clamp (static_cast<int> (std::lround (stretch.startSeconds * sampleRate)), 0, audio.getNumSamples());
    const int last = std::clamp (static_cast<int> (std::lround (stretch.endSeconds * sampleRate)), first, audio.getNumSamples());
    const int length = last - first;
    if (length < 2 || fundamentalHz <= 0.0 || audio.getNumChannels() == 0)
        return 0.0;

    int order = 1;
    // The smallest power of two at least the length: 1000 samples give order 10, size 1024.
    while ((1 << order) < length)
        ++order;
    const int size = 1 << order;

    // Real input in the first half, the transform's magnitudes written over it.
    std::vector<float> data (static_cast<size_t> (2 * size), 0.0f);
    for (int i = 0; i < length; ++i)
    {
        float mix = 0.0f;
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            mix += audio.getSample (channel, first + i);
        const double hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (length - 1));
        data[static_cast<size_t> (i)] = static_cast<float> (mix * hann);
    }
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data(), true);

    double onHarmonics = 0.0, total = 0.0;
    const double binHz = sampleRate / size;
    // Bin 0 (DC) is skipped; bins up to Nyquist at size / 2 are counted.
    for (int bin = 1; bin <= size / 2; ++bin)
    {
        const double power = static_cast<double> (data[static_cast<size_t> (bin)]) * data[static_cast<size_t> (bin)];
        const double hz = bin * binHz;
        // The nearest multiple, at least the first. For 220 Hz and a tolerance of 0.03, a bin at
        // 650 Hz rounds to 3 and lies 10 Hz from 660, within 19.8 Hz, so it counts.
        const double harmonic = std::max (1.0, std::round (hz / fundamentalHz));
        total += power;
        if (std::abs (hz - harmonic * fundamentalHz) <= tolerance * harmonic * fundamentalHz)
            onHarmonics += power;
    }
    return total > 0.0 ? onHarmonics / total : 0.0;
}
} // namespace nimbra::render
