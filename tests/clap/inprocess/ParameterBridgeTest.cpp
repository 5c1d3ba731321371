// Changes that start in the plug-in (editor gestures, presets) travel to the
// host; changes that came from the host do not travel back.
#include "clap/ParameterBridge.h"
#include "clap/ParameterIdentity.h"
#include "HostIo.h"
#include "plugin/NimbraFlurrProcessor.h"

#include <gtest/gtest.h>

using namespace nimbra::clap;
using namespace nimbra::clap::testing;

namespace
{
// Ties a ParameterBridge to a real processor and its parameterChanges queue, and counts the
// bridge's requests for a flush.
class ParameterBridgeTest : public ::testing::Test
{
protected:
    ParameterBridgeTest()
    {
        bridge.onOutgoingChange = [this] { ++changeSignals; };
    }

    // Returns the processor's parameter for an APVTS id such as "cutoff".
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }

    // An editor knob turn: gesture, value, end of gesture.
    void turnKnob (const char* id, float normalisedValue)
    {
        // Begin, value and end each queue one outgoing change, which is why a single knob turn
        // gives three signals and three host events.
        auto& p = parameter (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalisedValue);
        p.endChangeGesture();
    }

    nimbra::NimbraFlurrProcessor processor;
    // Declared after processor, so it is built from a live processor and destroyed first.
    ParameterBridge bridge { processor, processor.parameterChanges };
    int changeSignals = 0;
};
} // namespace

TEST_F (ParameterBridgeTest, EditorGestureReachesTheHostAsBeginValueEnd)
{
    turnKnob ("cutoff", 0.5f);
    EXPECT_EQ (changeSignals, 3) << "each queued change asks for a flush";

    OutputEvents out;
    bridge.sendToHost (out.get());
    ASSERT_EQ (out.received.size(), 3u);
    const auto cutoff = stableParameterId ("cutoff");
    EXPECT_EQ (out.received[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (out.received[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ (out.received[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    for (const auto& event : out.received)
        EXPECT_EQ (event.id, cutoff);
    // Normalised 0.5 on cutoff must reach the host as 1268.75, the plain value.
    EXPECT_NEAR (out.received[1].value, 1268.75, 0.01) << "plain Hz, not normalised";
    EXPECT_FALSE (bridge.hasPendingOutput());
}

TEST_F (ParameterBridgeTest, AFullHostListKeepsTheRestForLater)
{
    // Two turns queue six events: res begin, value, end, then drive begin, value, end.
    turnKnob ("res", 0.3f);
    turnKnob ("drive", 0.6f);

    // A list that takes only two events leaves four queued. The rest must start with res's gesture
    // end, then drive's begin, so nothing is lost, repeated or reordered.
    OutputEvents small (2);
    bridge.sendToHost (small.get());
    EXPECT_EQ (small.received.size(), 2u);
    EXPECT_TRUE (bridge.hasPendingOutput());

    OutputEvents rest;
    bridge.sendToHost (rest.get());
    ASSERT_EQ (rest.received.size(), 4u);
    EXPECT_EQ (rest.received[0].type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ (rest.received[1].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (rest.received[1].id, stableParameterId ("drive"));
}

TEST_F (ParameterBridgeTest, HostChangesAndStateLoadsAreNotEchoedButPresetsAre)
{
    clap_event_param_value_t change {};
    change.header = { sizeof (change), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    change.param_id = stableParameterId ("master");
    change.value = -6.0;
    // Cleared first, so only the host change below can set the mark again.
    processor.currentPreset.presetDirty = false;
    EXPECT_TRUE (bridge.applyHostEvent (change.header));
    EXPECT_NEAR (parameter ("master").convertFrom0to1 (parameter ("master").getValue()), -6.0f, 1e-4f);
    EXPECT_FALSE (bridge.hasPendingOutput());
    EXPECT_TRUE (processor.currentPreset.presetDirty.load()) << "host automation modifies the preset";

    // The state is saved while master is at -6. Then a knob turn moves it, its output is drained
    // and the counter is reset, so the load below is the only thing that could queue anything.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    turnKnob ("master", 1.0f);
    OutputEvents drained;
    bridge.sendToHost (drained.get());
    changeSignals = 0;

    // The load brings master back to -6 without queuing output or asking for a flush.
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_NEAR (parameter ("master").convertFrom0to1 (parameter ("master").getValue()), -6.0f, 1e-4f);
    EXPECT_FALSE (bridge.hasPendingOutput());
    EXPECT_EQ (changeSignals, 0);

    // A preset is ours: every parameter reaches the host, each in its own gesture.
    processor.currentPreset.applyPreset (*processor.library.find ("factory/Honey Lead"));
    OutputEvents preset;
    bridge.sendToHost (preset.get());
    // Each parameter arrives as begin, value and end, which makes three events for each of
    // bridge.count() parameters.
    EXPECT_EQ (preset.received.size(), 3 * static_cast<size_t> (bridge.count()));
}
