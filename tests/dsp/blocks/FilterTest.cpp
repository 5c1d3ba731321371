/*
 * Tests the filter block's free functions: saturate, prewarp, FilterFrame::make and processFilter.
 * prewarp turns a MIDI note and the voice rate into the tangent coefficient. FilterFrame::make
 * bundles type, coefficient, resonance and drive, and processFilter runs one sample through a
 * FilterState. Cutoffs are written in hertz and turned into notes with noteForHz. Gains are
 * measured with small inputs, where the saturator is close to linear.
 */
#include "dsp/blocks/Filter.h"
#include "dsp/EngineTargets.h"
#include "dsp/blocks/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nimbra::dsp
{
namespace
{
// All filter tests run at 96 kHz, so the 0.45 cutoff ceiling is 43.2 kHz.
constexpr float voiceRate = 96000.0f;
constexpr float pi = 3.14159265358979f;

float noteForHz (float hz)
{
    // Inverse of the equal-tempered note-to-frequency map: 440 Hz gives 69 and 880 Hz gives 81.
    return 12.0f * std::log2 (hz / 440.0f) + 69.0f;
}

TEST (Filter, SaturatorIsUnitySlopedAndFlatBeyondThree)
{
    EXPECT_EQ (saturate (0.0f), 0.0f);
    EXPECT_NEAR (saturate (1e-3f), 1e-3f, 1e-9f);
    // Inputs at and beyond ±3 must reach ±1 exactly, not merely approach it.
    EXPECT_EQ (saturate (3.0f), 1.0f);
    EXPECT_EQ (saturate (-3.0f), -1.0f);
    EXPECT_EQ (saturate (50.0f), 1.0f);
    EXPECT_EQ (saturate (-1e30f), -1.0f);
}

struct CutoffCase
{
    const char* name;
    float hz;
    float expectedHz; // where the coefficient actually places the cutoff
};

class CutoffLimits : public ::testing::TestWithParam<CutoffCase>
{
};

TEST_P (CutoffLimits, CoefficientUsesLimitedFrequency)
{
    const auto& c = GetParam();
    // The expected value is the bilinear prewarp tan(π f / rate) at the limited frequency,
    // compared to within a relative 1e-4.
    EXPECT_NEAR (prewarp (noteForHz (c.hz), voiceRate), std::tan (pi * c.expectedHz / voiceRate), 1e-4f * std::tan (pi * c.expectedHz / voiceRate));
}

INSTANTIATE_TEST_SUITE_P (Filter, CutoffLimits,
                          ::testing::Values (CutoffCase { "BelowTenHz", 3.0f, 10.0f },
                                             CutoffCase { "InRange", 1000.0f, 1000.0f },
                                             CutoffCase { "AboveLimit", 60000.0f, 0.45f * voiceRate },
                                             CutoffCase { "FarAboveLimit", 1e7f, 0.45f * voiceRate }),
                          [] (const auto& row) { return std::string (row.param.name); });

struct LadderCase
{
    float resonance;
    float expectedGain; // (1 + k/2) / (1 + k), k = 4 r
};

class LadderPassBand : public ::testing::TestWithParam<LadderCase>
{
};

TEST_P (LadderPassBand, LowFrequencyGainCompensatesFeedback)
{
    const auto& c = GetParam();
    const auto frame = FilterFrame::make (static_cast<int32_t> (FilterType::Ladder24), prewarp (noteForHz (2000.0f), voiceRate), c.resonance, 1.0f);
    FilterState state;
    constexpr float input = 0.01f; // small, so the saturator stays linear
    // 20000 samples let the filter settle before the average is taken.
    for (int i = 0; i < 20000; ++i)
        processFilter (state, frame, input);
    // At full resonance the ladder rings at its cutoff for ever; averaging whole periods
    // (48 samples of 2 kHz at 96 kHz) leaves the pass-band level.
    double sum = 0.0;
    // The window holds exactly 500 periods, so a steady ring at the cutoff averages out.
    constexpr int window = 48 * 500;
    for (int i = 0; i < window; ++i)
        sum += processFilter (state, frame, input);
    EXPECT_NEAR (sum / window / input, c.expectedGain, 1e-3) << "resonance " << c.resonance;
}

INSTANTIATE_TEST_SUITE_P (Filter, LadderPassBand,
                          ::testing::Values (LadderCase { 0.0f, 1.0f }, LadderCase { 0.5f, 2.0f / 3.0f },
                                             LadderCase { 1.0f, 0.6f }));

class BandpassCentre : public ::testing::TestWithParam<float>
{
};

TEST_P (BandpassCentre, UnityGainAtCentreFrequency)
{
    const float resonance = GetParam();
    constexpr float centreHz = 2000.0f;
    const auto frame = FilterFrame::make (static_cast<int32_t> (FilterType::Bandpass12), prewarp (noteForHz (centreHz), voiceRate), resonance, 1.0f);
    FilterState state;
    constexpr float amplitude = 1e-3f; // keeps the saturator linear
    float peak = 0.0f;
    for (int i = 0; i < 40000; ++i)
    {
        const float y = processFilter (state, frame, amplitude * std::sin (2.0f * pi * centreHz * static_cast<float> (i) / voiceRate));
        // Only the last 10000 samples count, after the resonant transient has died down.
        if (i >= 30000)
            peak = std::max (peak, std::abs (y));
    }
    // The bandpass gain at its centre must stay 1 within half a percent for every resonance.
    EXPECT_NEAR (peak / amplitude, 1.0f, 5e-3f) << "resonance " << resonance;
}

INSTANTIATE_TEST_SUITE_P (Filter, BandpassCentre, ::testing::Values (0.0f, 0.5f, 0.9f, 1.0f));

TEST (Filter, StateVariableOutputsSumToSaturatedInput)
{
    // 24 dB of drive: the saturated input is bounded by 1/sqrt(D), about 0.251.
    const float drive = decibelsToGain (24.0f);
    const float g = prewarp (noteForHz (700.0f), voiceRate);
    const auto low = FilterFrame::make (static_cast<int32_t> (FilterType::Lowpass12), g, 0.7f, drive);
    const auto band = FilterFrame::make (static_cast<int32_t> (FilterType::Bandpass12), g, 0.7f, drive);
    const auto high = FilterFrame::make (static_cast<int32_t> (FilterType::Highpass12), g, 0.7f, drive);
    FilterState sLow, sBand, sHigh; // same input and coefficients, so the states stay equal
    XorShift32 rng = XorShift32::seeded (99);
    for (int i = 0; i < 5000; ++i)
    {
        const float x = 1.5f * rng.nextBipolar();
        // The reference is the driven input after saturation, divided by the square root of the
        // drive. 24 dB is a drive of about 15.85.
        const float xs = saturate (x * drive) / std::sqrt (drive);
        ASSERT_LE (std::abs (xs), 1.0f / std::sqrt (drive) + 1e-6f);
        // The lowpass, bandpass and highpass outputs of one state-variable structure add up to its
        // input, so their sum checks all three modes together.
        const float sum = processFilter (sLow, low, x) + processFilter (sBand, band, x) + processFilter (sHigh, high, x);
        ASSERT_NEAR (sum, xs, 1e-5f) << "sample " << i;
    }
}

TEST (Filter, UnknownTypeIsSilentAndSwitchingKeepsEachStructuresMemory)
{
    const float g = prewarp (noteForHz (500.0f), voiceRate);
    FilterState state;
    // Type 7 is not a known filter type and yields silence.
    EXPECT_EQ (processFilter (state, FilterFrame::make (7, g, 0.3f, 1.0f), 0.5f), 0.0f);

    // Ladder first: the state-variable integrators must be left alone...
    state = {};
    const auto ladder = FilterFrame::make (static_cast<int32_t> (FilterType::Ladder24), g, 0.3f, 1.0f);
    for (int i = 0; i < 100; ++i)
        processFilter (state, ladder, 0.5f);
    EXPECT_EQ (state.ic1, 0.0f);
    EXPECT_EQ (state.ic2, 0.0f);
    // s4 holds ladder memory, so a nonzero value shows the ladder ran while the integrators ic1
    // and ic2 stayed at zero.
    EXPECT_NE (state.s4, 0.0f);
    // ...so switching continues the state-variable filter from silence.
    FilterState fresh = state;
    fresh.ic1 = fresh.ic2 = 0.0f;
    const auto svf = FilterFrame::make (static_cast<int32_t> (FilterType::Lowpass12), g, 0.3f, 1.0f);
    FilterState reference;
    // A state that has only run the ladder must give the same first state-variable sample as an
    // untouched state.
    EXPECT_EQ (processFilter (state, svf, 0.5f), processFilter (reference, svf, 0.5f));
}
} // namespace
} // namespace nimbra::dsp
