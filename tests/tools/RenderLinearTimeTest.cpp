// Reading and rendering take time in proportion to the events, however they
// are arranged: a crowd of events on one tick, thousands of tempo changes or a
// note struck again and again cost about what the same number of plain events
// spread out does. Quadratic work on 200,000 events takes minutes, so the
// bound can be generous and still catch it without timing noise.
#include "MidiFileBytes.h"
#include "StubProcessor.h"
#include "support/ScratchFolder.h"
#include "tools/render/MidiFileLoader.h"
#include "tools/render/OfflineRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace
{
constexpr int eventCount = 200000;
constexpr double allowedRatio = 10.0;
constexpr double allowedExtraSeconds = 2.0;

// Counts what it is sent and stays silent.
class CountingProcessor : public StubProcessor
{
public:
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer& midi) override { events += midi.getNumEvents(); }
    using StubProcessor::processBlock;

    int events = 0;
};

// eventCount events from `make (i)`, each at the tick `tickOf (i)`, and one
// note so the file holds something to play.
juce::MidiMessageSequence track (const std::function<juce::MidiMessage (int)>& make, const std::function<double (int)>& tickOf)
{
    auto result = noteBetween (0, 480);
    for (int i = 0; i < eventCount; ++i)
        result.addEvent (atTick (make (i), tickOf (i)));
    return result;
}

struct Timed
{
    double seconds;
    int eventsPlayed;
};

// Reads the file and renders it, as flurr-render does.
Timed loadAndRender (const ScratchFolder& scratch, const juce::MidiMessageSequence& events)
{
    const auto file = scratch.path().getChildFile ("events.mid");
    const auto bytes = midiFileBytes ({ events });
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto start = std::chrono::steady_clock::now();
    juce::MidiMessageSequence sequence;
    const auto loaded = nimbra::render::loadMidiFile (file, sequence);
    EXPECT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();
    CountingProcessor processor;
    nimbra::render::renderOfflineTo (processor, sequence, { 48000.0, 256, false }, [] (const auto&) { return true; });
    return { std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), processor.events };
}

struct ArrangementCase
{
    const char* name;
    juce::MidiMessage (*crowded) (int i);
    double (*crowdedTick) (int i);
    juce::MidiMessage (*plain) (int i); // played one per tick
    int channelEventsPerRow;            // of the crowded arrangement, the note's two not counted
};

class LinearTime : public ::testing::TestWithParam<ArrangementCase>
{
};

TEST_P (LinearTime, CostsAboutWhatPlainEventsDo)
{
    const auto& row = GetParam();
    ScratchFolder scratch;
    scratch.path().createDirectory();

    const auto plain = loadAndRender (scratch, track (row.plain, [] (int i) { return 1.0 + i; }));
    const auto crowded = loadAndRender (scratch, track (row.crowded, row.crowdedTick));

    EXPECT_EQ (crowded.eventsPlayed, row.channelEventsPerRow + 2) << row.name << ": every channel event reaches the processor";
    EXPECT_LT (crowded.seconds, allowedRatio * plain.seconds + allowedExtraSeconds)
        << row.name << ": " << crowded.seconds << " s against " << plain.seconds << " s for plain events";
}

juce::MidiMessage controller (int i) { return juce::MidiMessage::controllerEvent (1, 1, i % 128); }

INSTANTIATE_TEST_SUITE_P (
    Arrangements, LinearTime,
    ::testing::Values (
        // All in one block: the buffer for it is filled in order, not searched from its start per event.
        ArrangementCase { "allOnOneTick", controller, [] (int) { return 1.0; }, controller, eventCount },
        // A tempo change on every tick: each event's time is not found by walking all the changes.
        ArrangementCase { "tempoChangeEveryTick", [] (int i) { return juce::MidiMessage::tempoMetaEvent (400000 + i); },
                          [] (int i) { return 1.0 + i; }, controller, 0 },
        // One key struck on every tick without a note-off: every strike ends the one before
        // without searching ahead or inserting into the middle of the list.
        ArrangementCase { "oneKeyStruckAgainAndAgain", [] (int) { return juce::MidiMessage::noteOn (2, 64, 0.5f); },
                          [] (int i) { return 1.0 + i; }, controller, 2 * eventCount - 1 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
