#include "support/ScratchFolder.h"
#include "tools/render/MidiFileLoader.h"

#include <gtest/gtest.h>

using nimbra::render::loadMidiFile;

namespace
{
constexpr int ticksPerQuarter = 480;
constexpr double timeTolerance = 1.0e-9;

juce::MidiMessage at (juce::MidiMessage message, double ticks)
{
    message.setTimeStamp (ticks);
    return message;
}

// 120 BPM for the first two beats, then 60 BPM: a note on every beat lands at
// 0, 0.5, 1.0, 2.0 and 3.0 seconds.
juce::MidiMessageSequence tempoTrack()
{
    juce::MidiMessageSequence track;
    track.addEvent (at (juce::MidiMessage::tempoMetaEvent (500000), 0));
    track.addEvent (at (juce::MidiMessage::tempoMetaEvent (1000000), 2 * ticksPerQuarter));
    return track;
}

juce::MidiMessageSequence noteTrack()
{
    juce::MidiMessageSequence track;
    for (int beat = 0; beat < 5; ++beat)
    {
        track.addEvent (at (juce::MidiMessage::noteOn (1, 60 + beat, 0.8f), beat * ticksPerQuarter));
        track.addEvent (at (juce::MidiMessage::noteOff (1, 60 + beat), beat * ticksPerQuarter + ticksPerQuarter / 2));
    }
    return track;
}

juce::File writeMidi (const ScratchFolder& scratch, const juce::String& name, int type)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    if (type == 0)
    {
        auto merged = tempoTrack();
        merged.addSequence (noteTrack(), 0.0);
        merged.sort();
        file.addTrack (merged);
    }
    else
    {
        file.addTrack (tempoTrack());
        file.addTrack (noteTrack());
    }
    const auto target = scratch.path().getChildFile (name);
    scratch.path().createDirectory();
    juce::FileOutputStream stream (target);
    EXPECT_TRUE (stream.openedOk());
    EXPECT_TRUE (file.writeTo (stream, type));
    return target;
}

std::vector<double> noteOnSeconds (const juce::MidiMessageSequence& sequence)
{
    std::vector<double> times;
    for (const auto* holder : sequence)
    {
        if (holder->message.isNoteOn())
            times.push_back (holder->message.getTimeStamp());
    }
    return times;
}

class MidiFileTypes : public ::testing::TestWithParam<int>
{
};

TEST_P (MidiFileTypes, TempoChangesPlaceNotesInSeconds)
{
    ScratchFolder scratch;
    const auto file = writeMidi (scratch, "phrase.mid", GetParam());

    juce::MidiMessageSequence sequence;
    const auto result = loadMidiFile (file, sequence);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    const std::vector<double> expected { 0.0, 0.5, 1.0, 2.0, 3.0 };
    const auto times = noteOnSeconds (sequence);
    ASSERT_EQ (times.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (times[i], expected[i], timeTolerance) << "note " << i;

    // The last note-off (half a beat at 60 BPM after the last note) sets the length.
    EXPECT_NEAR (sequence.getEndTime(), 3.5, timeTolerance);
    for (const auto* holder : sequence)
    {
        if (holder->message.isNoteOn())
            EXPECT_NE (holder->noteOffObject, nullptr) << "note-offs are matched";
    }
}

INSTANTIATE_TEST_SUITE_P (Type, MidiFileTypes, ::testing::Values (0, 1));

struct BadFileCase
{
    const char* name;
    const char* content; // nullptr: the file does not exist
    const char* errorContains;
};

class MidiFileErrors : public ::testing::TestWithParam<BadFileCase>
{
};

TEST_P (MidiFileErrors, ExplainAndLeaveTheSequenceAlone)
{
    const auto& row = GetParam();
    ScratchFolder scratch;
    const auto file = row.content != nullptr ? scratch.write (row.name, row.content) : scratch.path().getChildFile (row.name);

    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::noteOn (1, 64, 0.5f), 0.25);
    const auto result = loadMidiFile (file, sequence);

    EXPECT_TRUE (result.failed()) << row.name;
    EXPECT_TRUE (result.getErrorMessage().contains (row.errorContains)) << row.name << ": " << result.getErrorMessage();
    EXPECT_FALSE (result.getErrorMessage().containsChar ('\n')) << row.name;
    ASSERT_EQ (sequence.getNumEvents(), 1) << row.name;
}

INSTANTIATE_TEST_SUITE_P (
    Table, MidiFileErrors,
    ::testing::Values (BadFileCase { "missing.mid", nullptr, "no such file" },
                       BadFileCase { "text.mid", "this is not a MIDI file", "is not a Standard MIDI File" },
                       BadFileCase { "truncated.mid", "MThd\0\0", "is not a Standard MIDI File" }),
    [] (const auto& testCase) { return juce::File::createLegalFileName (testCase.param.name).replace (".", "_").toStdString(); });

TEST (MidiFileLoader, RejectsAFileWithoutNotes)
{
    ScratchFolder scratch;
    scratch.path().createDirectory();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (tempoTrack());
    const auto target = scratch.path().getChildFile ("empty.mid");
    {
        juce::FileOutputStream stream (target);
        ASSERT_TRUE (midi.writeTo (stream, 1));
    }

    juce::MidiMessageSequence sequence;
    const auto result = loadMidiFile (target, sequence);
    EXPECT_TRUE (result.getErrorMessage().contains ("holds no notes")) << result.getErrorMessage();
}
} // namespace
