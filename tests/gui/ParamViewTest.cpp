/*
 * Tests ParamView, the base class of the displays. It watches a fixed list of parameter IDs and
 * turns any burst of host changes on them into one asynchronous update, and it stops listening
 * when destroyed. setParam snaps requested values to each parameter's range. beginGestures,
 * endGestures and resetToDefault keep one host gesture per parameter, counted here by a
 * HostRecorder. CountingView wraps handleAsyncUpdate so each test can count how many updates were
 * delivered.
 */
#include "gui/displays/ParamView.h"

#include "gui/WidgetRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace nimbra::gui
{
namespace
{
// Counts the repaints the view asks for through its asynchronous update.
class CountingView final : public ParamView
{
public:
    // Watches only o1_level and o1_uni; the counter lives in the fixture, which outlives each
    // view.
    CountingView (juce::AudioProcessorValueTreeState& tree, const ThemeSource& theme, int& counter)
        : ParamView (tree, theme, { "o1_level", "o1_uni" }), updates (counter)
    {
    }

    void handleAsyncUpdate() override
    {
        ++updates;
        // Calls the base class so the view's own update still runs after counting.
        ParamView::handleAsyncUpdate();
    }

private:
    int& updates;
};

void pumpMessages()
{
    // Runs the dispatch loop for 60 ms so pending asynchronous updates get delivered.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
}

class ParamViewTest : public ::testing::Test
{
protected:
    test::ParameterHost host;
    ThemeSource theme;
    int updates = 0;
};

// Compile-time check that ParamView has no timer in its bases.
static_assert (! std::is_base_of_v<juce::Timer, ParamView>, "displays repaint on parameter changes, never on a timer");

TEST_F (ParamViewTest, ABurstOfChangesOnWatchedParametersRepaintsOnceAndOthersNotAtAll)
{
    CountingView view (host.apvts, theme, updates);
    pumpMessages();
    EXPECT_EQ (updates, 0) << "an idle view must not repaint by itself";

    // 65 changes on o1_level and one on o1_uni all happen before any message runs, so one update
    // must cover them all.
    for (int i = 0; i <= 64; ++i)
        host.parameter ("o1_level").setValueNotifyingHost (static_cast<float> (i % 8) / 8.0f);
    host.parameter ("o1_uni").setValueNotifyingHost (0.5f);
    pumpMessages();
    EXPECT_EQ (updates, 1);

    // cutoff is not in the watched list.
    host.parameter ("cutoff").setValueNotifyingHost (0.3f);
    pumpMessages();
    EXPECT_EQ (updates, 1) << "an unwatched parameter repainted the view";
}

TEST_F (ParamViewTest, AViewDestroyedWithAnUpdatePendingNeverPaints)
{
    auto view = std::make_unique<CountingView> (host.apvts, theme, updates);
    host.parameter ("o1_level").setValueNotifyingHost (0.25f);
    // The view is destroyed while an update is still pending; the later change must reach no
    // listener.
    view.reset();
    host.parameter ("o1_level").setValueNotifyingHost (0.75f); // no listener left behind
    pumpMessages();
    EXPECT_EQ (updates, 0);
}

TEST_F (ParamViewTest, SetParamSnapsToWhatTheRangeAllows)
{
    CountingView view (host.apvts, theme, updates);
    struct Case
    {
        const char* id;
        float requested, expected;
    };
    // o1_uni rounds to the nearest whole voice and clamps at 8, o1_oct clamps at -3, and lfo_rate
    // clamps to 0.02 through 30; in-range values pass through unchanged.
    const Case cases[] = {
        { "o1_uni", 3.4f, 3.0f },    { "o1_uni", 3.6f, 4.0f },      { "o1_uni", 99.0f, 8.0f },
        { "o1_oct", -7.0f, -3.0f },  { "lfo_rate", 100.0f, 30.0f }, { "lfo_rate", -1.0f, 0.02f },
        { "dl_time", 500.0f, 500.0f }, { "cutoff", 1000.0f, 1000.0f },
    };
    for (const auto& c : cases)
    {
        view.setParam (c.id, c.requested);
        // The tolerance scales with the value: 0.001 for small values and 1.0 for a cutoff of
        // 1000.
        EXPECT_NEAR (view.paramValue (c.id), c.expected, 1.0e-3f * std::max (1.0f, c.expected))
            << c.id << " set to " << c.requested;
    }
}

TEST (SnapToRange, AnIntervalRoundsToTheNearestStepInsideTheRange)
{
    const juce::NormalisableRange<float> range (-1.0f, 9.0f, 0.5f);
    // With steps of 0.5, 3.2 snaps to 3.0, 3.3 to 3.5 and -0.74 to -0.5, while 12 and -5 clamp to
    // 9 and -1.
    const std::pair<float, float> cases[] = { { 3.2f, 3.0f }, { 3.3f, 3.5f }, { -0.74f, -0.5f }, { 12.0f, 9.0f }, { -5.0f, -1.0f } };
    for (const auto& [requested, expected] : cases)
        EXPECT_FLOAT_EQ (snapToRange (range, requested), expected) << requested;
}

TEST_F (ParamViewTest, ADragIsOneGesturePerParameterItMoves)
{
    CountingView view (host.apvts, theme, updates);
    test::HostRecorder recorder (host);

    // Opens one gesture for each parameter. Three cutoff moves and one res move then give 2 begins
    // and 4 changes, and nothing ends until endGestures.
    view.beginGestures ({ "cutoff", "res" });
    for (float hz : { 300.0f, 600.0f, 1200.0f })
        view.setParam ("cutoff", hz);
    view.setParam ("res", 0.4f);
    EXPECT_EQ (recorder.begins, 2);
    EXPECT_EQ (recorder.ends, 0);
    view.endGestures();
    EXPECT_EQ (recorder.ends, 2);
    EXPECT_EQ (recorder.changes, 4);

    recorder.clear();
    view.beginGestures ({ "cutoff" });
    // Beginning again first ends the open cutoff gesture; the first endGestures then closes res,
    // and the second finds nothing open.
    view.beginGestures ({ "res" }); // a new drag closes what the last one left open
    EXPECT_EQ (recorder.begins, 2);
    EXPECT_EQ (recorder.ends, 1);
    view.endGestures();
    view.endGestures();
    EXPECT_EQ (recorder.ends, 2);
}

TEST_F (ParamViewTest, ResetIsItsOwnGestureOrJoinsTheOpenDrag)
{
    CountingView view (host.apvts, theme, updates);
    test::HostRecorder recorder (host);
    view.setParam ("cutoff", 500.0f);
    view.setParam ("res", 0.7f);
    recorder.clear();

    // With no drag open, the reset begins and ends a separate gesture for each parameter.
    view.resetToDefault ({ "cutoff", "res" });
    EXPECT_EQ (recorder.begins, 2);
    EXPECT_EQ (recorder.ends, 2);
    for (const char* id : { "cutoff", "res" })
        EXPECT_FLOAT_EQ (host.parameter (id).getValue(), host.parameter (id).getDefaultValue()) << id;

    view.setParam ("cutoff", 500.0f);
    recorder.clear();
    view.beginGestures ({ "cutoff" });
    // The cutoff reset joins the gesture already open for cutoff, while res gets its own begin and
    // end, giving 2 begins and 1 end until the drag closes.
    view.resetToDefault ({ "cutoff", "res" });
    EXPECT_EQ (recorder.begins, 2) << "the dragged parameter's reset joins its drag, the other gets its own";
    EXPECT_EQ (recorder.ends, 1);
    view.endGestures();
    EXPECT_EQ (recorder.ends, 2);
}
} // namespace
} // namespace nimbra::gui
