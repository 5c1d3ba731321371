/*
 * Tests softLimit, which passes samples within ±0.85 unchanged and bends larger magnitudes toward
 * ±1, symmetrically about zero.
 */
#include "dsp/blocks/SoftLimit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nimbra::dsp
{
namespace
{
TEST (SoftLimit, SamplesUpToTheKneeAreUntouched)
{
    for (float y = -0.85f; y <= 0.85f; y += 0.0137f)
        EXPECT_EQ (softLimit (y), y) << y;
    EXPECT_EQ (softLimit (0.85f), 0.85f);
    EXPECT_EQ (softLimit (-0.85f), -0.85f);
}

TEST (SoftLimit, BendsSmoothlyAndNeverPassesOne)
{
    float previous = softLimit (0.85f);
    // Multiplying by 1.001 each time samples the curve densely near the knee and sparsely toward
    // 50.
    for (float y = 0.8501f; y < 50.0f; y *= 1.001f)
    {
        const float out = softLimit (y);
        ASSERT_LE (out, 1.0f) << y;
        ASSERT_GE (out, previous) << y;         // monotonic
        // The rise per step may not exceed the input step of about y × 0.001, so the curve has no
        // jump.
        ASSERT_LE (out - previous, y * 0.001f) << y; // no jumps
        ASSERT_EQ (softLimit (-y), -out) << y;
        previous = out;
    }
    // The output reaches 1 exactly by an input of 1.3, long before infinity.
    EXPECT_EQ (softLimit (1.3f), 1.0f);
    EXPECT_EQ (softLimit (1.0e30f), 1.0f);
    EXPECT_EQ (softLimit (-std::numeric_limits<float>::infinity()), -1.0f);
    // NaN only has to map to something within ±1, not to any particular value.
    EXPECT_LE (std::abs (softLimit (std::numeric_limits<float>::quiet_NaN())), 1.0f);
}
} // namespace
} // namespace nimbra::dsp
