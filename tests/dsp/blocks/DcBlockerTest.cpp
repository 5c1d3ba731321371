#include "dsp/blocks/DcBlocker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace nimbra::dsp
{
namespace
{
constexpr double pi = 3.14159265358979;
constexpr double audibleToleranceDb = 0.1; // everything from 20 Hz up keeps its level within this

// Gain in dB of a sine at `hz` through a fresh blocker, measured as the RMS ratio over
// whole periods once the start has died away (two seconds: 31 time constants).
double gainDb (float sampleRate, double hz)
{
    DcBlocker blocker (sampleRate);
    const auto settle = static_cast<int> (2.0 * sampleRate);
    const auto periods = std::max (1.0, std::floor (0.5 * hz));
    const auto measured = static_cast<int> (std::round (periods * sampleRate / hz));
    double inEnergy = 0.0, outEnergy = 0.0;
    float left[1], right[1];
    for (int i = 0; i < settle + measured; ++i)
    {
        const auto x = static_cast<float> (std::sin (2.0 * pi * hz * i / sampleRate));
        left[0] = right[0] = x;
        blocker.process (left, right, 1);
        if (i >= settle)
        {
            inEnergy += static_cast<double> (x) * x;
            outEnergy += static_cast<double> (left[0]) * left[0];
        }
    }
    return 10.0 * std::log10 (outEnergy / inEnergy);
}

TEST (DcBlocker, LeavesTwentyHertzAndAboveWithinATenthOfADecibel)
{
    for (const float rate : { 8000.0f, 44100.0f, 48000.0f, 192000.0f })
        for (const double hz : { 20.0, 25.0, 40.0, 100.0, 1000.0, 3900.0, 0.45 * rate })
        {
            if (hz >= 0.5 * rate)
                continue;
            SCOPED_TRACE (std::to_string (rate) + " Hz rate, " + std::to_string (hz) + " Hz");
            EXPECT_NEAR (gainDb (rate, hz), 0.0, audibleToleranceDb);
        }
}

TEST (DcBlocker, RemovesAnOffsetAndStartsFromRestAfterClear)
{
    DcBlocker blocker (48000.0f);
    std::vector<float> left (48000, 0.3f), right (48000, -0.2f);
    for (std::size_t start = 0; start < left.size(); start += 32)
        blocker.process (left.data() + start, right.data() + start, 32);
    EXPECT_NEAR (left.front(), 0.3f, 1e-3f) << "a step passes at first";
    // A second is thirty time constants of the decay.
    EXPECT_LT (std::abs (left.back()), 0.3f * 1e-3f);
    EXPECT_LT (std::abs (right.back()), 0.2f * 1e-3f);

    blocker.reset();
    float l[4] {}, r[4] {};
    blocker.process (l, r, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (l[i], 0.0f) << "silence stays silent after a reset";
        EXPECT_EQ (r[i], 0.0f);
    }
}
} // namespace
} // namespace nimbra::dsp
