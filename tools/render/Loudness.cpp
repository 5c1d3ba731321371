#include "tools/render/Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace nimbra::render
{
namespace
{
constexpr double shelfCentreHz = 1681.974450955533;

struct Biquad
{
    // coefficients, a0 normalised to 1
    std::array<double, 3> b {};
    std::array<double, 2> a {};
    // state (transposed direct form II)
    double z1 = 0.0, z2 = 0.0;

    double process (double x)
    {
        const double y = b[0] * x + z1;
        z1 = b[1] * x - a[0] * y + z2;
        z2 = b[2] * x - a[1] * y;
        return y;
    }
};

// The two K-weighting stages, designed for any rate from their analogue
// prototypes; at 48 kHz they give the meters' published coefficients.
Biquad highShelf (double sampleRate)
{
    constexpr double centreHz = shelfCentreHz, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan (juce::MathConstants<double>::pi * centreHz / sampleRate);
    const double vh = std::pow (10.0, gainDb / 20.0);
    const double vb = std::pow (vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b = { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0 };
    f.a = { 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    return f;
}

Biquad highPass (double sampleRate)
{
    constexpr double cornerHz = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan (juce::MathConstants<double>::pi * cornerHz / sampleRate);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b = { 1.0, -2.0, 1.0 };
    f.a = { 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    return f;
}
} // namespace

float loudestKWeightedDb (const juce::AudioBuffer<float>& audio, double sampleRate, double windowSeconds)
{
    const int n = audio.getNumSamples();
    const int window = std::max (1, static_cast<int> (std::lround (windowSeconds * sampleRate)));
    if (n == 0 || sampleRate <= 0.0)
        return loudnessFloorDb;

    // Running sum of the weighted power of all channels, so every window
    // position costs one subtraction.
    std::vector<double> energy (static_cast<size_t> (n) + 1, 0.0);
    // Below about 4 kHz the shelf's corner lies beyond Nyquist, where the design
    // breaks down; such a rate has nothing for it to lift anyway.
    const bool withShelf = sampleRate > 2.5 * shelfCentreHz;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        auto shelf = withShelf ? highShelf (sampleRate) : Biquad { { 1.0, 0.0, 0.0 }, { 0.0, 0.0 } };
        auto rumble = highPass (sampleRate);
        const auto* samples = audio.getReadPointer (channel);
        for (int i = 0; i < n; ++i)
        {
            const double y = rumble.process (shelf.process (samples[i]));
            energy[static_cast<size_t> (i) + 1] += y * y;
        }
    }
    for (size_t i = 1; i < energy.size(); ++i)
        energy[i] += energy[i - 1];

    double loudest = 0.0;
    const int first = std::min (window, n);
    for (int end = first; end <= n; ++end)
        loudest = std::max (loudest, energy[static_cast<size_t> (end)] - energy[static_cast<size_t> (end - first)]);
    const double meanSquare = loudest / window;
    return meanSquare > 0.0 ? std::max (loudnessFloorDb, static_cast<float> (-0.691 + 10.0 * std::log10 (meanSquare)))
                            : loudnessFloorDb;
}
} // namespace nimbra::render
