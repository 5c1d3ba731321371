#include "dsp/blocks/UnisonOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

namespace nimbra::dsp
{
namespace
{
// In-place radix-2 FFT; size must be a power of two.
void fft (std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * M_PI / static_cast<double> (len);
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (size_t start = 0; start < n; start += len)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto a = x[start + k];
                const auto b = x[start + k + len / 2] * w;
                x[start + k] = a + b;
                x[start + k + len / 2] = a - b;
                w *= step;
            }
        }
    }
}

std::vector<double> magnitudes (const std::vector<float>& signal)
{
    std::vector<std::complex<double>> bins (signal.begin(), signal.end());
    fft (bins);
    std::vector<double> mags (signal.size() / 2);
    for (size_t k = 0; k < mags.size(); ++k)
        mags[k] = std::abs (bins[k]);
    return mags;
}

struct AliasReport
{
    double worstDb = -300.0; // strongest non-harmonic bin in the band, dB re the fundamental
    double totalDb = -300.0; // summed non-harmonic power in the band, dB re the fundamental
};

// The period is a whole number of samples dividing the window and the fundamental sits on
// a bin coprime to the window, so every harmonic lands on its own bin, no leakage, and
// every other bin below the band edge holds only folded (aliased) energy.
AliasReport measureAliasing (const std::vector<float>& signal, size_t fundamentalBin, size_t bandEdgeBin)
{
    const auto mags = magnitudes (signal);
    const double reference = mags[fundamentalBin];
    double worst = 0.0, total = 0.0;
    for (size_t k = 1; k < bandEdgeBin; ++k)
    {
        if (k % fundamentalBin == 0)
            continue;
        worst = std::max (worst, mags[k]);
        total += mags[k] * mags[k];
    }
    return { 20.0 * std::log10 (worst / reference + 1e-300), 10.0 * std::log10 (total / (reference * reference) + 1e-300) };
}

TEST (BandLimit, SawAliasingFarBelowNaiveSaw)
{
    constexpr size_t windowSize = 65536;
    constexpr float voiceRate = 96000.0f;          // 48 kHz host
    constexpr size_t fundamentalBin = 1907;        // about 2793 Hz, near F7; odd, so coprime to the window
    constexpr size_t audibleEdgeBin = static_cast<size_t> (20000.0 / voiceRate * windowSize);

    UnisonLayout layout;
    layout.configure (1, 0.0f, 0.0f);
    UnisonPhases osc;
    osc.increment[0] = static_cast<float> (fundamentalBin) / static_cast<float> (windowSize); // exact in binary

    std::vector<float> blep (windowSize), naive (windowSize);
    for (size_t i = 0; i < windowSize; ++i)
    {
        naive[i] = 2.0f * osc.phase[0] - 1.0f;
        blep[i] = osc.process (layout, static_cast<int32_t> (Waveform::Saw), 0.5f).left;
    }

    const auto withBlep = measureAliasing (blep, fundamentalBin, audibleEdgeBin);
    const auto plain = measureAliasing (naive, fundamentalBin, audibleEdgeBin);
    std::printf ("saw at %.1f Hz, voice rate %.0f Hz, aliases below 20 kHz re fundamental:\n"
                 "  polyBLEP: worst %.1f dB, total %.1f dB\n  naive:    worst %.1f dB, total %.1f dB\n",
                 fundamentalBin * voiceRate / windowSize, voiceRate, withBlep.worstDb, withBlep.totalDb, plain.worstDb,
                 plain.totalDb);

    // The residual removes most of the folded energy: at least 15 dB lower in the audible
    // band than the naive saw, in both the strongest alias and the total.
    EXPECT_LT (withBlep.worstDb, plain.worstDb - 15.0);
    EXPECT_LT (withBlep.totalDb, plain.totalDb - 15.0);
    // The naive saw at this pitch aliases audibly; if it did not, the test measured nothing.
    EXPECT_GT (plain.worstDb, -40.0);
}
} // namespace
} // namespace nimbra::dsp
