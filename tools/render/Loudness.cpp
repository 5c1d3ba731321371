/*
 * Meters loudness sample by sample. Up to two channels each pass through a high shelf and then a
 * high-pass, and their squared outputs are summed. A ring buffer one window long keeps a running
 * sum of that power, and once the first window is full every sum competes for the loudest.
 * loudestDb turns that sum into a mean square and then into dB.
 */
#include "tools/render/Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nimbra::render
{
namespace
{
constexpr double shelfCentreHz = 1681.974450955533;

// The two K-weighting stages, designed for any rate from their analogue
// prototypes; at 48 kHz they give the meters' published coefficients.
template <typename Biquad>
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

template <typename Biquad>
Biquad highPass (double sampleRate)
{
    constexpr double cornerHz = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan (juce::MathConstants<double>::pi * cornerHz / sampleRate);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    // The numerator sums to zero, so the filter removes any constant offset.
    f.b = { 1.0, -2.0, 1.0 };
    f.a = { 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    return f;
}
} // namespace

double LoudnessMeter::Biquad::process (double x)
{
    const double y = b[0] * x + z1;
    z1 = b[1] * x - a[0] * y + z2;
    z2 = b[2] * x - a[1] * y;
    return y;
}

LoudnessMeter::LoudnessMeter (double rate, double windowSeconds)
    : sampleRate (rate),
      powers (static_cast<std::size_t> (std::max (1L, std::lround (windowSeconds * rate))), 0.0)
{
    // Below about 4 kHz the shelf's corner lies beyond Nyquist, where the design
    // breaks down; such a rate has nothing for it to lift anyway.
    const bool withShelf = rate > 2.5 * shelfCentreHz;
    for (auto& f : shelf)
        f = withShelf ? highShelf<Biquad> (rate) : Biquad { { 1.0, 0.0, 0.0 }, { 0.0, 0.0 } };
    for (auto& f : rumble)
        f = highPass<Biquad> (rate);
}

void LoudnessMeter::add (const juce::AudioBuffer<float>& audio)
{
    const int channels = std::min (2, audio.getNumChannels());
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        double power = 0.0;
        for (int channel = 0; channel < channels; ++channel)
        {
            const auto c = static_cast<std::size_t> (channel);
            const double y = rumble[c].process (shelf[c].process (audio.getSample (channel, i)));
            power += y * y;
        }
        push (power);
    }
}

void LoudnessMeter::push (double power)
{
    // The oldest sample's power leaves the running sum; powers starts at zero, so the first window
    // only adds.
    windowSum += power - powers[next];
    powers[next] = power;
    if (++next == powers.size())
    {
        // Summed afresh once per window, so hours of running additions and
        // subtractions leave no drift.
        next = 0;
        windowSum = 0.0;
        for (const double p : powers)
            windowSum += p;
    }
    // Only full windows compete: with 4800 entries, the first candidate comes at the 4800th
    // sample.
    if (++count >= static_cast<juce::int64> (powers.size()))
        loudest = std::max (loudest, windowSum);
}

float LoudnessMeter::loudestDb() const
{
    if (sampleRate <= 0.0)
        return loudnessFloorDb;
    // Before a full window the partial sum is still divided by the whole window length, so a short
    // render reads as if padded with silence.
    const double energy = count < static_cast<juce::int64> (powers.size()) ? windowSum : loudest;
    const double meanSquare = energy / static_cast<double> (powers.size());
    // -0.691 is the offset of the K-weighted loudness formula; silence or anything quieter than
    // the floor reads the floor.
    return meanSquare > 0.0 ? std::max (loudnessFloorDb, static_cast<float> (-0.691 + 10.0 * std::log10 (meanSquare)))
                            : loudnessFloorDb;
}

float loudestKWeightedDb (const juce::AudioBuffer<float>& audio, double sampleRate, double windowSeconds)
{
    LoudnessMeter meter (sampleRate, windowSeconds);
    meter.add (audio);
    return meter.loudestDb();
}
} // namespace nimbra::render
