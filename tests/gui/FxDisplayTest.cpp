/*
 * Checks the effects display: the time window from fxWindowSeconds, the echo taps from echoTaps,
 * and the header texts. FxDisplay reads its parameters from the host's state, and its subtitle
 * follows dl_time.
 */
#include "gui/displays/FxDisplay.h"

#include "gui/WidgetRig.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
TEST (FxDisplay, WindowFitsTheTailAndEchoesWithinOneToEightSeconds)
{
    struct Case
    {
        float decaySeconds, delayMs, window;
    };
    // The first, second and fourth rows show the window held to 1 s at the bottom and 8 s at the
    // top.
    const Case cases[] = { { 0.3f, 1900.0f, 8.0f }, { 0.3f, 10.0f, 1.0f }, { 2.5f, 375.0f, 2.4375f }, { 20.0f, 10.0f, 8.0f },
                           { 5.0f, 10.0f, 3.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (fxWindowSeconds (c.decaySeconds, c.delayMs), c.window) << c.decaySeconds << " s, " << c.delayMs << " ms";
}

TEST (FxDisplay, EchoesStopAtTheWindowOrTheTwelfthAndFadeByTheFeedback)
{
    // Taps every 1900 ms at 1.9, 3.8, 5.7 and 7.6 s fit in 8 s, but the next at 9.5 s does not.
    // Gains halve each tap with feedback 0.5.
    const auto long_ = echoTaps (1900.0f, 0.5f, 8.0f);
    ASSERT_EQ (long_.size(), 4u);
    const float times[] = { 1.9f, 3.8f, 5.7f, 7.6f }, gains[] = { 1.0f, 0.5f, 0.25f, 0.125f };
    for (size_t n = 0; n < 4; ++n)
    {
        EXPECT_NEAR (long_[n].seconds, times[n], 1.0e-5f);
        EXPECT_FLOAT_EQ (long_[n].gain, gains[n]);
    }
    // Taps every 10 ms would give 100 in one second, but the count stops at twelve.
    EXPECT_EQ (echoTaps (10.0f, 0.5f, 1.0f).size(), 12u);

    // With no feedback the taps are still listed across the window; only the first has any gain.
    const auto dry = echoTaps (100.0f, 0.0f, 1.0f);
    ASSERT_EQ (dry.size(), 10u);
    EXPECT_EQ (dry.front().gain, 1.0f);
    for (size_t n = 1; n < dry.size(); ++n)
        EXPECT_EQ (dry[n].gain, 0.0f);
}

TEST (FxDisplay, HeaderGivesTheWindowWithOneDecimal)
{
    test::ParameterHost host;
    ThemeSource theme;
    const FxDisplay display (host.apvts, theme);
    EXPECT_EQ (display.headerTitle(), "EFFECTS");
    EXPECT_EQ (display.headerSubtitle(), "2.4 s");
    // Normalised 1.0 is the longest delay, which widens the window to 8.0 s.
    host.parameter ("dl_time").setValueNotifyingHost (1.0f);
    EXPECT_EQ (display.headerSubtitle(), "8.0 s");
}
} // namespace
} // namespace nimbra::gui
