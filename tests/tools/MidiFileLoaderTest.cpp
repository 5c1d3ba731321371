/*
 * Tests loadMidiFile, which reads a Standard MIDI File into one sequence timed in seconds with
 * note-offs matched. Files are written into a ScratchFolder, either by JUCE's MidiFile writer or
 * from midiFileBytes, then loaded. The checks cover tempo changes in type 0 and type 1 files,
 * SMPTE timing, and equality with JUCE's own read-convert-merge path. They also cover failures: a
 * one-line error, with the caller's sequence left as it was.
 */
#include "MidiFileBytes.h"
#include "support/ScratchFolder.h"
#include "tools/render/MidiFileLoader.h"

#include <gtest/gtest.h>

using nimbra::render::loadMidiFile;

namespace
{
constexpr int ticksPerQuarter = 480;
// Times are compared in seconds, so this allows only floating-point rounding.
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
    // Five notes on beats 0 to 4, each half a beat long, at pitches 60 to 64.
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
    // Type 0 needs everything in one track, so the tempo and note events are merged and sorted by
    // tick first.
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
    // The folder may not exist yet, and the stream cannot open a file inside a missing folder.
    scratch.path().createDirectory();
    juce::FileOutputStream stream (target);
    EXPECT_TRUE (stream.openedOk());
    EXPECT_TRUE (file.writeTo (stream, type));
    return target;
}

std::vector<double> noteOnSeconds (const juce::MidiMessageSequence& sequence)
{
    std::vector<double> times;
    // After loading, timestamps are seconds, not ticks.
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
        {
            EXPECT_NE (holder->noteOffObject, nullptr) << "note-offs are matched";
        }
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
    // With no content nothing is written, so the path names a file that does not exist.
    const auto file = row.content != nullptr ? scratch.write (row.name, row.content) : scratch.path().getChildFile (row.name);

    juce::MidiMessageSequence sequence;
    // A sentinel event; it must be the only event after a failed load.
    sequence.addEvent (juce::MidiMessage::noteOn (1, 64, 0.5f), 0.25);
    const auto result = loadMidiFile (file, sequence);

    EXPECT_TRUE (result.failed()) << row.name;
    EXPECT_TRUE (result.getErrorMessage().contains (row.errorContains)) << row.name << ": " << result.getErrorMessage();
    // Errors are meant for a single line of output.
    EXPECT_FALSE (result.getErrorMessage().containsChar ('\n')) << row.name;
    ASSERT_EQ (sequence.getNumEvents(), 1) << row.name;
}

// Test names may hold only letters, digits and underscores, so "missing.mid" becomes
// "missing_mid".
INSTANTIATE_TEST_SUITE_P (
    Table, MidiFileErrors,
    ::testing::Values (BadFileCase { "missing.mid", nullptr, "no such file" },
                       BadFileCase { "text.mid", "this is not a MIDI file", "is not a Standard MIDI File" },
                       BadFileCase { "truncated.mid", "MThd\0\0", "is not a Standard MIDI File" }),
    [] (const auto& testCase) { return juce::File::createLegalFileName (testCase.param.name).replace (".", "_").toStdString(); });

// A file with only a tempo track parses but holds nothing to play, so it must be refused.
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
        // The inner scope closes the stream, flushing the file before it is loaded.
        ASSERT_TRUE (midi.writeTo (stream, 1));
    }

    juce::MidiMessageSequence sequence;
    const auto result = loadMidiFile (target, sequence);
    EXPECT_TRUE (result.getErrorMessage().contains ("holds no notes")) << result.getErrorMessage();
}

juce::File writeBytes (const ScratchFolder& scratch, const juce::MemoryBlock& bytes)
{
    scratch.path().createDirectory();
    const auto file = scratch.path().getChildFile ("song.mid");
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

// What the framework's own reading gives: every track converted to seconds,
// merged and its notes matched (in quadratic time, fine for a small file).
juce::MidiMessageSequence readTheFrameworksWay (const juce::File& file)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    // The second argument asks JUCE to add note-offs for notes left hanging.
    EXPECT_TRUE (midi.readFrom (stream, true));
    midi.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence merged;
    for (int track = 0; track < midi.getNumTracks(); ++track)
        merged.addSequence (*midi.getTrack (track), 0.0);
    merged.updateMatchedPairs();
    return merged;
}

// Tempo changes (two on one tick, the later holding), a time signature between
// them, a key struck again before its note-off within a track and across
// tracks, a note-off as velocity 0, a note-off and a note-on on one tick, and a
// controller numbered like a sounding key.
TEST (MidiFileLoader, ReadsWhatTheFrameworksOwnReadingGives)
{
    juce::MidiMessageSequence tempo;
    tempo.addEvent (atTick (juce::MidiMessage::tempoMetaEvent (500000), 0));
    tempo.addEvent (atTick (juce::MidiMessage::timeSignatureMetaEvent (3, 4), 300));
    tempo.addEvent (atTick (juce::MidiMessage::tempoMetaEvent (900000), 700));
    // Same tick as the 900000 tempo; this later one is the one in force from tick 700.
    tempo.addEvent (atTick (juce::MidiMessage::tempoMetaEvent (250000), 700));
    tempo.addEvent (atTick (juce::MidiMessage::tempoMetaEvent (700000), 1500));

    juce::MidiMessageSequence first;
    first.addEvent (atTick (juce::MidiMessage::noteOn (1, 60, 0.8f), 0));
    first.addEvent (atTick (juce::MidiMessage::noteOn (1, 60, 0.6f), 240));
    first.addEvent (atTick (juce::MidiMessage::controllerEvent (1, 60, 5), 300));
    first.addEvent (atTick (juce::MidiMessage::noteOff (1, 60), 480));
    first.addEvent (atTick (juce::MidiMessage::noteOn (1, 62, 0.7f), 800));
    // Velocity 0 acts as a note-off for 62, on the same tick that 64 starts.
    first.addEvent (atTick (juce::MidiMessage::noteOn (1, 62, 0.0f), 1600));
    first.addEvent (atTick (juce::MidiMessage::noteOn (1, 64, 0.7f), 1600));
    first.addEvent (atTick (juce::MidiMessage::noteOff (1, 64), 2000));

    juce::MidiMessageSequence second;
    // Strikes 64 again while the first track's 64, from tick 1600, is still sounding until tick
    // 2000.
    second.addEvent (atTick (juce::MidiMessage::noteOn (1, 64, 0.5f), 1000));
    // Added out of tick order; addEvent places it at tick 240 ahead of the event at 1000.
    second.addEvent (atTick (juce::MidiMessage::noteOn (2, 60, 0.5f), 240));
    second.addEvent (atTick (juce::MidiMessage::noteOff (2, 60), 2400));

    ScratchFolder scratch;
    // Three tracks, so midiFileBytes writes a type 1 file.
    const auto file = writeBytes (scratch, midiFileBytes ({ tempo, first, second }));
    juce::MidiMessageSequence ours;
    ASSERT_TRUE (loadMidiFile (file, ours).wasOk());
    const auto theirs = readTheFrameworksWay (file);

    ASSERT_EQ (ours.getNumEvents(), theirs.getNumEvents());
    for (int i = 0; i < theirs.getNumEvents(); ++i)
    {
        const auto* a = ours.getEventPointer (i);
        const auto* b = theirs.getEventPointer (i);
        EXPECT_EQ (a->message.getDescription(), b->message.getDescription()) << "event " << i;
        EXPECT_NEAR (a->message.getTimeStamp(), b->message.getTimeStamp(), timeTolerance) << "event " << i;
        // The two sequences hold different objects, so matched note-offs are compared by their
        // index.
        EXPECT_EQ (ours.getIndexOf (a->noteOffObject), theirs.getIndexOf (b->noteOffObject)) << "note-off of event " << i;
    }
}

// SMPTE timing counts frames: 25 frames of 40 ticks make a second; 29 means
// 29.97 (30000/1001) frames.
TEST (MidiFileLoader, PlaysSmpteTiming)
{
    const struct
    {
        int framesPerSecond;
        double secondsAt1000Ticks;
    } rows[] = { { 24, 1000.0 / 960.0 }, { 25, 1.0 }, { 29, 1000.0 * 1001.0 / (30000.0 * 40.0) }, { 30, 1000.0 / 1200.0 } };
    for (const auto& row : rows)
    {
        ScratchFolder scratch;
        // The negated frame rate goes in the high byte and 40 ticks per frame in the low byte; for
        // 25 fps that is -6400 | 40.
        const auto file = writeBytes (scratch, midiFileBytes ({ noteBetween (0, 1000) }, (-row.framesPerSecond * 256) | 40));
        juce::MidiMessageSequence sequence;
        const auto result = loadMidiFile (file, sequence);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        // The sequence ends at the note-off on tick 1000, so its end time is that tick's time in
        // seconds.
        EXPECT_NEAR (sequence.getEndTime(), row.secondsAt1000Ticks, timeTolerance) << row.framesPerSecond << " fps";
    }
}
} // namespace
