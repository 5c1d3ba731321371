/*
 * Tests the LFO waveforms and two phase runners. lfoShape maps a wave number, a phase in [0, 1)
 * and a held value to an output. EngineLfo advances its own phase once per sample, while VoiceLfo
 * advances once per control step using a generator the caller passes in. Each draws a new
 * sample-and-hold value from an XorShift32 when its phase wraps. The tests replay a copy of the
 * generator to predict those draws.
 */
#include "dsp/blocks/Lfo.h"

#include <gtest/gtest.h>

namespace nimbra::dsp
{
namespace
{
struct ShapeCase
{
    const char* name;
    LfoWave wave;
    float phase;
    // Only the sample-and-hold wave reads this value, and it returns it unchanged.
    float held;
    float expected;
};

class LfoShapes : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P (LfoShapes, ValueAtPhase)
{
    const auto& c = GetParam();
    EXPECT_NEAR (lfoShape (static_cast<int32_t> (c.wave), c.phase, c.held), c.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P (
    Lfo, LfoShapes,
    ::testing::Values (ShapeCase { "SineTop", LfoWave::Sine, 0.25f, 0.0f, 1.0f },
                       ShapeCase { "SineBottom", LfoWave::Sine, 0.75f, 0.0f, -1.0f },
                       ShapeCase { "TriangleStartsLow", LfoWave::Triangle, 0.0f, 0.0f, -1.0f },
                       ShapeCase { "TrianglePeaksAtHalf", LfoWave::Triangle, 0.5f, 0.0f, 1.0f },
                       ShapeCase { "SawStartsHigh", LfoWave::Saw, 0.0f, 0.0f, 1.0f },
                       ShapeCase { "SawFalls", LfoWave::Saw, 0.75f, 0.0f, -0.5f },
                       ShapeCase { "SquareFirstHalf", LfoWave::Square, 0.49f, 0.0f, 1.0f },
                       ShapeCase { "SquareSecondHalf", LfoWave::Square, 0.5f, 0.0f, -1.0f },
                       ShapeCase { "SampleHoldIsHeld", LfoWave::SampleHold, 0.3f, -0.37f, -0.37f },
                       ShapeCase { "UnknownIsZero", static_cast<LfoWave> (9), 0.3f, 0.5f, 0.0f }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST (EngineLfo, NewHeldValueIsHeardFromTheSampleAfterTheWrap)
{
    EngineLfo lfo;
    lfo.configure (static_cast<int32_t> (LfoWave::SampleHold), 1.0f, 4.0f);
    // The test expects EngineLfo to seed its generator with this value, so this copy's first draw
    // is the first held value.
    XorShift32 expected = XorShift32::seeded (0xC0FFEE);
    // Rate 1/4 of the sample rate: the phase wraps on every fourth sample.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (lfo.process(), 0.0f) << "sample " << i;
    const float first = expected.nextBipolar();
    EXPECT_EQ (lfo.held, first);
    EXPECT_EQ (lfo.process(), first);
    // The sample after the wrap outputs the new value and leaves the phase at 0.25.
    EXPECT_EQ (lfo.phase, 0.25f);
}

TEST (VoiceLfo, RestartsAtPhaseZeroAndRunsAtControlRate)
{
    XorShift32 rng = XorShift32::seeded (42);
    // A copy of the caller's generator predicts the draws made by restart and by each wrap.
    XorShift32 expected = rng;
    VoiceLfo lfo;
    lfo.phase = 0.6f;
    lfo.restart (rng);
    EXPECT_EQ (lfo.phase, 0.0f);
    EXPECT_EQ (lfo.held, expected.nextBipolar());

    const int32_t saw = static_cast<int32_t> (LfoWave::Saw);
    // 1000 Hz at 16 kHz is 1/16 per sample, and a phase step of 0.25 per call means four samples
    // per control step. The value returned is the saw at the phase before advancing: 1 at phase 0
    // and 0.5 at phase 0.25.
    EXPECT_EQ (lfo.advanceControl (saw, 1000.0f, 16000.0f, rng), 1.0f);
    EXPECT_EQ (lfo.phase, 0.25f) << "four samples per control step";
    EXPECT_EQ (lfo.advanceControl (saw, 1000.0f, 16000.0f, rng), 0.5f);
    lfo.advanceControl (saw, 1000.0f, 16000.0f, rng);
    lfo.advanceControl (saw, 1000.0f, 16000.0f, rng);
    EXPECT_EQ (lfo.phase, 0.0f);
    EXPECT_EQ (lfo.held, expected.nextBipolar()) << "each wrap draws a new held value";
}
} // namespace
} // namespace nimbra::dsp
