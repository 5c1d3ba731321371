/*
 * Tests a circular delay line of floats, whose reads count back from the newest sample with
 * Catmull-Rom interpolation between whole positions and are clamped to the range the line can
 * hold. The single-sample push and read serve as reference for the span operations: shortestDelay
 * and longestSpan decide how many samples a span may cover, after which readSpan and then pushSpan
 * must give bit-identical output and the same write index. The cases cover wrapping, out-of-range
 * and NaN delays, reads taken before or after the sample's own push, and clear.
 */
#include "dsp/blocks/DelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nimbra::dsp
{
namespace
{
// Pushes 1, 2, ..., count so a read of position p returns count + 1 - p.
DelayLine rampedLine (int32_t maxDelay, int count)
{
    // Line of maxDelay + 4 slots, filled so each sample's value tells how long ago it was pushed.
    DelayLine line (maxDelay);
    for (int k = 1; k <= count; ++k)
        line.push (static_cast<float> (k));
    return line;
}

TEST (DelayLine, LengthIsMaxDelayPlusFourWithAFloorOfFour)
{
    // The buffer holds maxDelay + 4 slots, with maxDelay raised to at least 4: 1 and -5 both give
    // 8.
    EXPECT_EQ (DelayLine (100).buffer.size(), 104u);
    EXPECT_EQ (DelayLine (1).buffer.size(), 8u);
    EXPECT_EQ (DelayLine (-5).buffer.size(), 8u);
}

TEST (DelayLine, IntegerReadsReturnPastSamplesAcrossTheWrap)
{
    // 50 pushes into a 14-slot line: the buffer has wrapped three times.
    const auto line = rampedLine (10, 50);
    // Reads run from position 2 to maxDelay + 1; position p returns 51 − p, e.g. 49 at 2 and 40 at
    // 11.
    for (int position = 2; position <= 11; ++position)
        EXPECT_EQ (line.read (static_cast<float> (position)), static_cast<float> (51 - position)) << "position " << position;
}

TEST (DelayLine, HalfwayReadIsTheCatmullRomMidpoint)
{
    DelayLine line (16);
    const float pushed[] = { 0.3f, -1.2f, 2.5f, 0.7f, -0.4f, 1.1f };
    for (float x : pushed)
        line.push (x);

    // Positions 1..4 counted back from the newest sample.
    const float p1 = 1.1f, p2 = -0.4f, p3 = 0.7f, p4 = 2.5f;
    // Whole positions return the stored sample exactly, with no interpolation error.
    EXPECT_EQ (line.read (2.0f), p2);
    // Halfway between positions 2 and 3 the Catmull-Rom weights are -1, 9, 9, -1 over 16 on
    // positions 1 to 4.
    EXPECT_NEAR (line.read (2.5f), (-p1 + 9.0f * p2 + 9.0f * p3 - p4) / 16.0f, 1e-6f);
}

TEST (DelayLine, ReadsOutsideTheLineAreHeldAtItsLimits)
{
    const auto line = rampedLine (10, 30); // N = 14, longest read 11
    // Positions below 2, including 0, negative values and NaN, read as position 2.
    EXPECT_EQ (line.read (0.0f), line.read (2.0f));
    EXPECT_EQ (line.read (-7.5f), line.read (2.0f));
    EXPECT_EQ (line.read (1.99f), line.read (2.0f));
    // Positions above maxDelay + 1 = 11, up to infinity, read as position 11, which holds 30 + 1 −
    // 11 = 20.
    EXPECT_EQ (line.read (11.0f), 20.0f);
    EXPECT_EQ (line.read (11.7f), 20.0f);
    EXPECT_EQ (line.read (1.0e9f), 20.0f);
    EXPECT_EQ (line.read (std::numeric_limits<float>::infinity()), 20.0f);
    EXPECT_EQ (line.read (std::numeric_limits<float>::quiet_NaN()), line.read (2.0f));
}

TEST (DelayLine, ReadingBeforePushingDelaysByExactlyD)
{
    DelayLine line (64);
    constexpr int delay = 37;
    for (int n = 0; n < 3 * delay; ++n)
    {
        // Reading before pushing makes position D return the sample pushed D calls earlier: the
        // impulse pushed at n = 0 is read at n = 37 and nowhere else.
        const float out = line.read (static_cast<float> (delay));
        EXPECT_EQ (out, n == delay ? 1.0f : 0.0f) << "sample " << n;
        line.push (n == 0 ? 1.0f : 0.0f);
    }
}

TEST (DelayLine, SpansReadAndPushAsSampleBySampleAcrossTheWrap)
{
    // Spans read first and push afterwards; with `ahead` 1 each read comes after its own
    // sample's push. Both lines wrap many times during the run.
    struct Case
    {
        const char* name;
        int ahead;
        bool steady;
        float delay, sweep; // delay of sample t: delay + sweep * sin (t / 40)
    };
    const Case cases[] = {
        { "steady, read before push", 0, true, 33.25f, 0.0f },
        { "steady, read after push", 1, true, 34.5f, 0.0f },
        { "moving, read before push", 0, false, 45.0f, 12.0f },
        { "moving, read after push", 1, false, 46.0f, 12.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayLine bySpan (70), bySample (70);
        int t = 0;
        for (int span = 0; span < 200; ++span)
        {
            // Span lengths cycle through 1 to maxSpan, so both short and full spans meet the wrap.
            const int n = 1 + (span * 7) % DelayLine::maxSpan;
            float x[DelayLine::maxSpan], delays[DelayLine::maxSpan], out[DelayLine::maxSpan];
            for (int j = 0; j < n; ++j, ++t)
            {
                x[j] = static_cast<float> (t % 23) - 11.0f;
                // Steady cases use fractional delays so interpolation is exercised; moving ones
                // sweep ±12 samples around the centre.
                delays[j] = c.steady ? c.delay : c.delay + c.sweep * std::sin (static_cast<float> (t) / 40.0f);
            }
            const float shortest = bySpan.shortestDelay (delays, n);
            // Precondition for readSpan: every read in the span must fall behind the samples the
            // span pushes.
            ASSERT_GE (bySpan.longestSpan (shortest, c.ahead), n); // what the effects check first
            if (c.steady)
                bySpan.readSpan (bySpan.splitDelay (c.delay), out, n, c.ahead);
            else
                bySpan.readSpan (delays, out, n, c.ahead);
            bySpan.pushSpan (x, n);

            for (int j = 0; j < n; ++j)
            {
                // With ahead 1 the reference pushes each sample before reading it; with ahead 0
                // after.
                if (c.ahead == 1)
                    bySample.push (x[j]);
                const float expected = bySample.read (delays[j]);
                if (c.ahead == 0)
                    bySample.push (x[j]);
                ASSERT_EQ (out[j], expected) << "span " << span << ", sample " << j;
            }
            // After each span both lines must stand at the same write position, or later spans
            // would drift apart.
            ASSERT_EQ (bySpan.writeIndex, bySample.writeIndex);
        }
    }
}

TEST (DelayLine, LongestSpanKeepsEveryReadBehindTheSpansPushes)
{
    // Lines of maxDelay 100 have 104 slots and read positions 2 to 101.
    const DelayLine line (100); // N = 104, reads limited to 2..101
    struct Case
    {
        float shortest;
        int ahead, span;
    };
    // A read of whole delay w, after `ahead` + j of the span's pushes, needs w >= ahead + j + 2.
    const Case cases[] = {
        { 2.0f, 0, 1 }, { 2.0f, 1, 0 }, { 10.9f, 0, 9 }, { 10.0f, 1, 8 },
        { 40.0f, 0, DelayLine::maxSpan }, { 1.0e9f, 1, DelayLine::maxSpan }, { -3.0f, 0, 1 },
    };
    // E.g. 10.9 with ahead 0 has whole delay 10, so j ≤ 8 and 9 samples fit; 2 with ahead 1 allows
    // none; -3 reads as 2 and allows 1; 1e9 reads as 101 and reaches maxSpan.
    for (const auto& c : cases)
        EXPECT_EQ (line.longestSpan (c.shortest, c.ahead), c.span) << c.shortest << " samples, ahead " << c.ahead;

    const float delays[] = { 50.0f, std::numeric_limits<float>::quiet_NaN(), 7.5f };
    // Only the first n delays count; NaN counts as the shortest allowed read, 2, below the 7.5
    // also in range.
    EXPECT_EQ (line.shortestDelay (delays, 3), 2.0f); // NaN reads at 2
    EXPECT_EQ (line.shortestDelay (delays, 1), 50.0f);
}

TEST (DelayLine, ClearSilencesButKeepsTheWritePosition)
{
    auto line = rampedLine (10, 9);
    const auto writeIndex = line.writeIndex;
    // Clear zeros every slot but leaves the write index, so later pushes continue from the same
    // position.
    line.clear();
    EXPECT_EQ (line.writeIndex, writeIndex);
    for (float x : line.buffer)
        EXPECT_EQ (x, 0.0f);
}
} // namespace
} // namespace nimbra::dsp
