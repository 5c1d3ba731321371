/*
 * Tests the one-pole smoother. coefficientFor turns a time constant and a rate into a per-step
 * coefficient, and step moves current toward the target given at construction.
 */
#include "dsp/blocks/Smoother.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nimbra::dsp
{
namespace
{
TEST (Smoother, ReachesSixtyThreePercentAfterOneTimeConstant)
{
    constexpr float rate = 48000.0f;
    Smoother s { 0.0f, 1.0f, Smoother::coefficientFor (0.015f, rate) };
    for (int i = 0; i < 720; ++i) // 15 ms
        s.step();
    EXPECT_NEAR (s.current, 1.0f - std::exp (-1.0f), 1e-3f);
}

TEST (Smoother, TimeConstantBelowOneSampleUsesOneSampleCoefficient)
{
    // 0.63212055 is 1 − e^−1, the coefficient for a one-sample time constant. Anything shorter is
    // clamped to it.
    EXPECT_EQ (Smoother::coefficientFor (0.0f, 48000.0f), 0.63212055f);
    EXPECT_EQ (Smoother::coefficientFor (1e-5f, 48000.0f), 0.63212055f);
    EXPECT_NEAR (Smoother::coefficientFor (1.0f / 48000.0f, 48000.0f), 0.63212055f, 1e-6f);
}
} // namespace
} // namespace nimbra::dsp
