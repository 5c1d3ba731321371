// The filter picture against the engine's own filter: sines through the engine's filter
// block at the voice rate, their steady gain compared with filterMagnitude. Prints the
// whole table; asserts only where the picture should match the sound, in the pass band.

#include "gui/displays/FilterDisplay.h"

#include "dsp/blocks/Filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace nimbra::gui
{
namespace
{
constexpr float voiceRate = 2.0f * 48000.0f; // the voices run at twice the host rate
constexpr float level = 0.01f;               // small, so the drive stage's clipper stays linear

// Steady-state gain of the engine's filter for a sine, in dB.
float measuredDecibels (int type, float cutoffHz, float resonance, float frequency)
{
    const float note = 69.0f + 12.0f * std::log2 (cutoffHz / 440.0f);
    const auto frame = dsp::FilterFrame::make (type, dsp::prewarp (note, voiceRate), resonance, 1.0f);
    dsp::FilterState state;
    const double step = 2.0 * 3.141592653589793 * frequency / voiceRate;
    const int settle = static_cast<int> (voiceRate / 2.0f); // 0.5 s: longer than any ring-out at r = 0.9
    const int cycles = std::max (1, static_cast<int> (frequency * 0.2f));
    const int measure = static_cast<int> (std::round (cycles * voiceRate / frequency)); // whole cycles
    double in = 0.0, out = 0.0;
    for (int n = 0; n < settle + measure; ++n)
    {
        const float x = level * static_cast<float> (std::sin (step * n));
        const float y = dsp::processFilter (state, frame, x);
        if (n >= settle)
        {
            in += static_cast<double> (x) * x;
            out += static_cast<double> (y) * y;
        }
    }
    return static_cast<float> (10.0 * std::log10 (std::max (out, 1.0e-30) / in));
}

// Where the model's shape should hold: a decade's slice of the pass band, away from the
// peak (the band-pass's pass band is its peak, so its centre counts).
bool inPassBand (int type, float frequency, float cutoff)
{
    switch (type)
    {
        case 2: return std::abs (std::log2 (frequency / cutoff)) < 0.5f;
        case 3: return frequency >= 2.0f * cutoff;
        default: return frequency <= 0.5f * cutoff;
    }
}

TEST (FilterResponseTruthTest, PictureMatchesTheEngineInThePassBand)
{
    const char* const names[] = { "LADDER", "LP12", "BP12", "HP12" };
    const float frequencies[] = { 50.0f, 100.0f, 250.0f, 500.0f, 1000.0f, 1500.0f, 3000.0f, 6000.0f, 10000.0f };
    std::printf ("model - engine, dB, drive 0 dB, voice rate %.0f Hz\n%-7s %6s %4s", static_cast<double> (voiceRate), "type", "fc", "res");
    for (float f : frequencies)
        std::printf (" %7.0f", static_cast<double> (f));
    std::printf ("\n");
    for (int type = 0; type < 4; ++type)
        for (float cutoff : { 500.0f, 3000.0f })
            for (float resonance : { 0.0f, 0.5f, 0.9f })
            {
                std::printf ("%-7s %6.0f %4.1f", names[type], static_cast<double> (cutoff), static_cast<double> (resonance));
                for (float f : frequencies)
                {
                    const float model = 20.0f * std::log10 (std::max (filterMagnitude (type, f, cutoff, resonance), 1.0e-6f));
                    const float engine = measuredDecibels (type, cutoff, resonance, f);
                    std::printf (" %+7.2f", static_cast<double> (model - engine));
                    if (inPassBand (type, f, cutoff))
                        EXPECT_NEAR (model, engine, 1.0f) << names[type] << " fc " << cutoff << " r " << resonance << " at " << f << " Hz";
                }
                std::printf ("\n");
            }
    // The peak, where the handle sits: within 2 dB up to r = 0.9 for every type.
    for (int type = 0; type < 4; ++type)
        for (float resonance : { 0.0f, 0.5f, 0.9f })
        {
            const float model = 20.0f * std::log10 (filterMagnitude (type, 1000.0f, 1000.0f, resonance));
            EXPECT_NEAR (model, measuredDecibels (type, 1000.0f, resonance, 1000.0f), 2.0f) << names[type] << " r " << resonance;
        }
}
} // namespace
} // namespace nimbra::gui
