/*
 * Tests the LFO display's free helpers, its header text and fixedText. lfoCurve turns a shape
 * index, a rate and a 412 by 338 display size into 601 screen points covering one second.
 * lfoShapeValue gives a shape's value for a cycle index and a phase within that cycle. A rate slow
 * enough to show no restart still ends part way into its single cycle. The header is read from a
 * display built on a parameter host whose wave and rate were set first.
 */
#include "gui/displays/LfoDisplay.h"

#include "gui/WidgetRig.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
// Shape indices as the display reads them; the header test confirms that 4 is sample and hold.
constexpr int saw = 2, sampleAndHold = 4;

// Cycle starts of the falling saw: the line leaps up (screen y drops) once per cycle.
int sawRestarts (const std::vector<juce::Point<float>>& points)
{
    // A restart is any step where y rises on screen by more than 50 px. At 30 Hz a cycle spans 20
    // of the 600 steps, so the falling slope moves about 12.5 px per step while the restart leaps
    // about 250 px.
    int restarts = 0;
    for (size_t i = 1; i < points.size(); ++i)
        restarts += points[i].y < points[i - 1].y - 50.0f ? 1 : 0;
    return restarts;
}

TEST (LfoDisplay, OneSecondShowsTheRateInCyclesFromThreeQuartersToThirty)
{
    // Pairs of rate in Hz and the restarts expected in one second; at 0.02 Hz the single shown
    // cycle never wraps, so it has none.
    const std::pair<float, int> cases[] = { { 5.0f, 5 }, { 30.0f, 30 }, { 1.0f, 1 }, { 0.02f, 0 } };
    for (const auto& [rate, cycles] : cases)
    {
        const auto points = lfoCurve (saw, rate, 412.0f, 338.0f);
        // 601 points give 600 segments across the plot.
        ASSERT_EQ (points.size(), 601u);
        EXPECT_EQ (sawRestarts (points), cycles) << rate << " Hz";
        // The curve spans x 14 to 398, leaving a 14 px margin on each side of 412.
        EXPECT_FLOAT_EQ (points.front().x, 14.0f);
        EXPECT_FLOAT_EQ (points.back().x, 398.0f);
    }
    // Slow rates end three quarters into their one cycle: the saw at -0.5.
    const auto slow = lfoCurve (saw, 0.02f, 412.0f, 338.0f);
    // A value v lands at y = 179 - v * 0.45 * 278, so -0.5 gives 179 + 62.55 = 241.55.
    EXPECT_NEAR (slow.back().y, 179.0f + 0.5f * 0.45f * 278.0f, 1.0e-3f);
}

TEST (LfoDisplay, SawFallsThroughEachCycle)
{
    // Arguments are shape, cycle index and phase; f + 0.2 stays inside the cycle for each listed
    // f, up to 0.95.
    for (float f : { 0.0f, 0.25f, 0.5f, 0.75f })
        EXPECT_GT (lfoShapeValue (saw, 0, f), lfoShapeValue (saw, 0, f + 0.2f));
    // At phase 0 the saw is at its top of 1, whatever the cycle index.
    EXPECT_FLOAT_EQ (lfoShapeValue (saw, 3, 0.0f), 1.0f);
}

TEST (LfoDisplay, SampleAndHoldStepsAreFixedPerCycleAndRepeatable)
{
    const auto first = lfoCurve (sampleAndHold, 3.3f, 412.0f, 338.0f);
    // Identical arguments must give identical curves, so the held steps do not change from call to
    // call.
    EXPECT_EQ (first, lfoCurve (sampleAndHold, 3.3f, 412.0f, 338.0f));
    std::vector<float> steps;
    for (int cycle = 0; cycle < 8; ++cycle)
    {
        const auto v = lfoShapeValue (sampleAndHold, cycle, 0.1f);
        // Each cycle holds one value from early to late in its phase, within the range -1
        // inclusive to 1 exclusive.
        EXPECT_EQ (v, lfoShapeValue (sampleAndHold, cycle, 0.9f)) << "cycle " << cycle;
        EXPECT_GE (v, -1.0f);
        EXPECT_LT (v, 1.0f);
        steps.push_back (v);
    }
    std::sort (steps.begin(), steps.end());
    // After sorting, unique returns end only if no two neighbours are equal, so all 8 cycle steps
    // must differ.
    EXPECT_EQ (std::unique (steps.begin(), steps.end()), steps.end()) << "cycles share a step";
}

TEST (LfoDisplay, HeaderShowsShapeAndRateWithTwoDecimals)
{
    test::ParameterHost host;
    ThemeSource theme;
    // Converts a plain value to the parameter's 0 to 1 form, so each test can state values in the
    // parameter's own units.
    auto setPlain = [&host] (const char* id, float value)
    { host.parameter (id).setValueNotifyingHost (host.parameter (id).convertTo0to1 (value)); };
    setPlain ("lfo_wave", 4.0f);
    setPlain ("lfo_rate", 5.0f);
    const LfoDisplay display (host.apvts, theme);
    EXPECT_EQ (display.headerTitle(), juce::String::fromUTF8 ("LFO  \xc2\xb7  SAMPLE & HOLD"));
    // The rate shows with two decimals, next to the one second window the curve covers.
    EXPECT_EQ (display.headerSubtitle(), juce::String::fromUTF8 ("5.00 Hz  \xc2\xb7  1 s"));
}

TEST (FixedText, NeverShowsANegativeZero)
{
    // Arguments are the value and the number of decimals; -0.001 rounds to zero and must lose its
    // sign, while -0.25 becomes -0.2 and keeps its sign because the result is not zero.
    EXPECT_EQ (fixedText (-0.001, 2), "0.00");
    EXPECT_EQ (fixedText (-0.0, 1), "0.0");
    EXPECT_EQ (fixedText (-0.25, 1), "-0.2");
    EXPECT_EQ (fixedText (2.4375, 1), "2.4");
}
} // namespace
} // namespace nimbra::gui
