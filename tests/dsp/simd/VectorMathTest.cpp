/*
 * Checks exp2Approx and tanApprox, each in a scalar and a four-lane form, against the
 * double-precision library functions over fixed ranges. Each lane must return the same bits as the
 * scalar form. exp2Approx is also checked for exact powers of two and for clamping its input to
 * [-126, 127]. NaN must pass through in both scalar and lane form.
 */
#include "dsp/simd/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nimbra::dsp
{
namespace
{
using Lanes = float __attribute__ ((vector_size (4 * sizeof (float))));

// Pitch and cutoff rest on these: a wrong coefficient shows as a relative error far
// above float resolution somewhere in the range, and lanes must give the scalar bits,
// or a voice would sound different alone and in a chord.
struct Range
{
    const char* name;
    float from, to;
    // The scalar and lane forms under test, and the double reference that follows them.
    float (*approximate) (float);
    Lanes (*approximateLanes) (Lanes);
    double (*exact) (double);
    double tolerance; // relative
};

const Range ranges[] {
    { "exp2 whole range", -126.0f, 127.0f, exp2Approx<float>, exp2Approx<Lanes>, [] (double x) { return std::exp2 (x); }, 2e-7 },
    { "exp2 around one", -1.0f, 1.0f, exp2Approx<float>, exp2Approx<Lanes>, [] (double x) { return std::exp2 (x); }, 2e-7 },
    { "tan of the cutoff range", 0.0f, 1.4137167f, tanApprox<float>, tanApprox<Lanes>, [] (double x) { return std::tan (x); }, 1e-6 },
};

TEST (VectorMath, CloseToExactAndEqualInLanes)
{
    for (const Range& range : ranges)
    {
        constexpr int points = 200000;
        double worst = 0.0;
        for (int i = 0; i <= points; ++i)
        {
            // 200001 evenly spaced points, with both ends included.
            const float x = range.from + (range.to - range.from) * static_cast<float> (i) / points;
            const float y = range.approximate (x);
            const double exact = range.exact (x);
            // Skips points where the exact value is 0, such as tan (0), to avoid dividing by zero.
            if (exact != 0.0)
                worst = std::max (worst, std::abs (y - exact) / exact);
            if (i % 97 == 0)
            {
                // Every 97th point, lanes 1 and 3 carry x while lanes 0 and 2 carry other values.
                // A lane that mixed with its neighbours would then fail to match the scalar
                // result.
                const Lanes out = range.approximateLanes (Lanes { x * 0.5f, x, -x, x });
                ASSERT_EQ (out[1], y) << range.name << " at " << x;
                ASSERT_EQ (out[3], y) << range.name << " at " << x;
            }
        }
        EXPECT_LT (worst, range.tolerance) << range.name;
    }
}

TEST (VectorMath, Exp2HoldsItsRangeAndPassesNaN)
{
    EXPECT_EQ (exp2Approx (0.0f), 1.0f);
    EXPECT_EQ (exp2Approx (10.0f), 1024.0f);
    EXPECT_EQ (exp2Approx (-3.0f), 0.125f);
    // Inputs beyond the range give the same result as the limits.
    EXPECT_EQ (exp2Approx (1000.0f), exp2Approx (127.0f));
    EXPECT_EQ (exp2Approx (-1000.0f), exp2Approx (-126.0f));
    EXPECT_TRUE (std::isfinite (exp2Approx (127.0f)));
    EXPECT_TRUE (std::isnan (exp2Approx (std::nanf (""))));
    const Lanes withNaN = exp2Approx (Lanes { 1.0f, std::nanf (""), 2.0f, 0.0f });
    EXPECT_TRUE (std::isnan (withNaN[1]));
    // The NaN in lane 1 leaves lane 2 exact.
    EXPECT_EQ (withNaN[2], 4.0f);
}
} // namespace
} // namespace nimbra::dsp
