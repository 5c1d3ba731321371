/*
 * Tests the unison oscillator in its two parts. UnisonLayout::configure turns a copy count, a
 * detune in cents and a stereo spread into per-copy frequency ratios and left and right gains.
 * UnisonPhases reads a layout to advance each copy's phase and sum the copies into a left and
 * right sample. setFrequency fills the per-copy increments from the layout, and reset sets the
 * start phases from a random generator. fastSine is checked against std::sin on its own.
 */
#include "dsp/blocks/FastSine.h"
#include "dsp/blocks/UnisonOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace nimbra::dsp
{
namespace
{
constexpr float gainTolerance = 1e-6f;
constexpr float ratioTolerance = 1e-6f;

struct UnisonCase
{
    const char* name;
    int unison;
    float detuneCents;
    float spread;
    // configure limits the count to between 1 and 8 copies, so this can differ from unison.
    int expectedCount;
    float firstRatio, lastRatio;
    float firstLeft, firstRight, lastLeft, lastRight;
};

class UnisonStack : public ::testing::TestWithParam<UnisonCase>
{
};

TEST_P (UnisonStack, RatiosAndGains)
{
    const auto& c = GetParam();
    UnisonLayout osc;
    osc.configure (c.unison, c.detuneCents, c.spread);
    ASSERT_EQ (osc.count, c.expectedCount);
    const int last = osc.count - 1;
    // The first copy carries the lowest ratio and the last the highest, so these two show the full
    // detune.
    EXPECT_NEAR (osc.ratio[0], c.firstRatio, ratioTolerance);
    EXPECT_NEAR (osc.ratio[last], c.lastRatio, ratioTolerance);
    EXPECT_NEAR (osc.gainLeft[0], c.firstLeft, gainTolerance);
    EXPECT_NEAR (osc.gainRight[0], c.firstRight, gainTolerance);
    EXPECT_NEAR (osc.gainLeft[last], c.lastLeft, gainTolerance);
    EXPECT_NEAR (osc.gainRight[last], c.lastRight, gainTolerance);

    // The stack keeps the power of one centred copy whatever the spread.
    float power = 0.0f;
    for (int k = 0; k < osc.count; ++k)
        power += osc.gainLeft[k] * osc.gainLeft[k] + osc.gainRight[k] * osc.gainRight[k];
    // The target of 2 is one centred copy with unit gain on each side: 1² + 1².
    EXPECT_NEAR (power, 2.0f, 1e-5f);
}

const float halfDetuneDown = std::exp2 (-50.0f / 1200.0f);
// A 100 cent detune spreads the copies from −50 to +50 cents around the note.
const float halfDetuneUp = std::exp2 (50.0f / 1200.0f);
// With no spread, eight copies each get 1/√8 on both sides, so 16 × 1/8 = 2, the power of one
// centred copy.
const float quarter = 0.35355339f; // 1 / sqrt(8)

INSTANTIATE_TEST_SUITE_P (
    Oscillator, UnisonStack,
    ::testing::Values (
        UnisonCase { "OneCopyIgnoresDetuneAndSpread", 1, 100.0f, 1.0f, 1, 1.0f, 1.0f, 0.99999994f, 0.99999994f, 0.99999994f, 0.99999994f },
        UnisonCase { "TwoCopiesSitAtTheEdges", 2, 100.0f, 1.0f, 2, halfDetuneDown, halfDetuneUp, 1.0f, 0.0f, 0.0f, 1.0f },
        UnisonCase { "EightCopiesHardPanned", 8, 100.0f, 1.0f, 8, halfDetuneDown, halfDetuneUp, 0.5f, 0.0f, 0.0f, 0.5f },
        UnisonCase { "EightCopiesNoSpread", 8, 100.0f, 0.0f, 8, halfDetuneDown, halfDetuneUp, quarter, quarter, quarter, quarter },
        UnisonCase { "OutOfRangeCountIsLimited", 12, 0.0f, 1.0f, 8, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.5f },
        UnisonCase { "ZeroCountBecomesOne", 0, 0.0f, 0.0f, 1, 1.0f, 1.0f, 0.99999994f, 0.99999994f, 0.99999994f, 0.99999994f }),
    [] (const auto& row) { return std::string (row.param.name); });

struct PulseCase
{
    float width;
    float expectedHigh; // the positive part once the mean is removed
    float expectedLow;
};

class PulseMean : public ::testing::TestWithParam<PulseCase>
{
};

TEST_P (PulseMean, AveragesZero)
{
    const auto& c = GetParam();
    const UnisonLayout layout;
    UnisonPhases osc;
    // At 1/128 per sample one period is exactly 128 samples, so the 64-period window holds whole
    // periods.
    osc.increment[0] = 1.0f / 128.0f; // exact in binary: whole periods over the window
    double sum = 0.0;
    float highest = -10.0f, lowest = 10.0f;
    constexpr int periods = 64;
    for (int i = 0; i < 128 * periods; ++i)
    {
        const float y = osc.process (layout, static_cast<int32_t> (Waveform::Square), c.width).left;
        sum += y;
        highest = std::max (highest, y);
        lowest = std::min (lowest, y);
    }
    EXPECT_NEAR (sum / (128.0 * periods), 0.0, 2e-3) << "width " << c.width;
    // Away from the edges the pulse sits on its two levels; the residual only rounds
    // the corners, so the extremes stay close to them.
    EXPECT_NEAR (highest, c.expectedHigh, 0.05f) << "width " << c.width;
    EXPECT_NEAR (lowest, c.expectedLow, 0.05f) << "width " << c.width;
}

INSTANTIATE_TEST_SUITE_P (Oscillator, PulseMean,
                          ::testing::Values (PulseCase { 0.5f, 1.0f, -1.0f }, PulseCase { 0.05f, 1.9f, -0.1f }));

TEST (UnisonOscillator, IncrementIsCappedBelowHalfACycle)
{
    UnisonLayout layout;
    layout.configure (8, 100.0f, 0.0f);
    UnisonPhases osc;
    // 30 kHz at 48 kHz would be 0.625 of a cycle per sample, so every copy is capped at 0.49.
    osc.setFrequency (layout, 30000.0f, 1.0f / 48000.0f);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (osc.increment[k], 0.49f) << "copy " << k;

    osc.setFrequency (layout, 480.0f, 1.0f / 48000.0f);
    // 480 Hz at 48 kHz is 0.01 of a cycle per sample, scaled by each copy's detune ratio.
    EXPECT_NEAR (osc.increment[0], 0.01f * halfDetuneDown, 1e-7f);
    EXPECT_NEAR (osc.increment[7], 0.01f * halfDetuneUp, 1e-7f);
}

TEST (UnisonOscillator, StartPhasesAreZeroOrSuccessiveRandomValues)
{
    UnisonPhases osc;
    osc.phase.fill (0.3f);
    XorShift32 rng = XorShift32::seeded (1234);
    // With false every phase goes to zero and the generator is left untouched, as the state check
    // confirms.
    osc.reset (false, rng);
    for (float p : osc.phase)
        EXPECT_EQ (p, 0.0f);
    EXPECT_EQ (rng.state, 1234u) << "no draws for a single copy";

    XorShift32 expected = rng;
    // With true, each of the maxUnison phases takes the next unit draw in order, and all eight
    // must differ.
    osc.reset (true, rng);
    std::set<float> distinct;
    for (int k = 0; k < maxUnison; ++k)
    {
        EXPECT_EQ (osc.phase[k], expected.nextUnit()) << "copy " << k;
        distinct.insert (osc.phase[k]);
    }
    EXPECT_EQ (distinct.size(), 8u);
}

TEST (UnisonOscillator, UnknownWaveformIsSilentAndSineIsExact)
{
    const UnisonLayout layout;
    UnisonPhases osc;
    osc.increment[0] = 0.25f;
    // Waveform 9 matches no waveform, so both channels are zero.
    const auto silent = osc.process (layout, 9, 0.5f);
    EXPECT_EQ (silent.left, 0.0f);
    EXPECT_EQ (silent.right, 0.0f);

    osc.phase[0] = 0.0f;
    // An increment of 0.25 samples the sine at its zero, peak, zero and trough, each scaled by the
    // 0.99999994 gain.
    const float expected[] = { 0.0f, 1.0f, 0.0f, -1.0f };
    for (float e : expected)
        EXPECT_NEAR (osc.process (layout, static_cast<int32_t> (Waveform::Sine), 0.5f).left, e * 0.99999994f, 1e-6f);
}

TEST (FastSine, ExactAtQuarterPhasesAndCloseEverywhere)
{
    EXPECT_EQ (fastSine (0.0f), 0.0f);
    EXPECT_EQ (fastSine (0.25f), 1.0f);
    EXPECT_EQ (fastSine (0.5f), 0.0f);
    EXPECT_EQ (fastSine (0.75f), -1.0f);

    double worst = 0.0;
    for (int i = 0; i < 100000; ++i)
    {
        const double p = i / 100000.0;
        // Sampling 100000 phases across one cycle finds the largest error against std::sin.
        worst = std::max (worst, std::abs (fastSine (static_cast<float> (p)) - std::sin (2.0 * M_PI * p)));
    }
    EXPECT_LE (worst, 0.0011);
    // The lower bound ensures the approximation, and not std::sin itself, is what is being
    // measured.
    EXPECT_GT (worst, 0.0005) << "the approximation error should be visible at all";
}
} // namespace
} // namespace nimbra::dsp
