#include "tools/render/MidiFileLoader.h"

#include "presets/RegularFileRead.h"
#include "tools/render/MidiTempoMap.h"

#include <algorithm>
#include <array>
#include <vector>

namespace nimbra::render
{
namespace
{
struct TimedEvent
{
    double seconds;
    const juce::MidiMessage* message;
};

// Every event of every track in seconds, in time order; tracks in file order
// where times are equal, and each track's own order kept (the reader puts
// note-offs before note-ons on the same tick).
std::vector<TimedEvent> mergedInSeconds (const juce::MidiFile& midiFile, const MidiTempoMap& tempo)
{
    std::vector<TimedEvent> events;
    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        for (const auto* holder : *midiFile.getTrack (track))
            events.push_back ({ tempo.secondsAt (holder->message.getTimeStamp()), &holder->message });
    std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.seconds < b.seconds; });
    return events;
}

// One pass in time order, remembering the sounding note-on of each channel and
// key: a note-off ends it; a second note-on of the same key ends it first with
// an inserted note-off, as a MIDI sequence's own matching does (which searches
// ahead from every note-on, and so takes quadratic time on unended notes).
int appendMatched (const std::vector<TimedEvent>& events, juce::MidiMessageSequence& sequence)
{
    std::array<juce::MidiMessageSequence::MidiEventHolder*, 16 * 128> sounding {};
    const auto slot = [] (const juce::MidiMessage& m) { return static_cast<size_t> ((m.getChannel() - 1) * 128 + m.getNoteNumber()); };

    int notes = 0;
    for (const auto& event : events)
    {
        auto message = *event.message;
        message.setTimeStamp (event.seconds);
        if (message.isNoteOn())
        {
            auto& open = sounding[slot (message)];
            if (open != nullptr)
                open->noteOffObject = sequence.addEvent (juce::MidiMessage::noteOff (message.getChannel(), message.getNoteNumber()), event.seconds);
            open = sequence.addEvent (message);
            ++notes;
        }
        else if (message.isNoteOff())
        {
            auto* holder = sequence.addEvent (message);
            if (auto& open = sounding[slot (message)]; open != nullptr)
            {
                open->noteOffObject = holder;
                open = nullptr;
            }
        }
        else
        {
            sequence.addEvent (message);
        }
    }
    return notes;
}
} // namespace

juce::Result loadMidiFile (const juce::File& file, juce::MidiMessageSequence& sequence)
{
    const auto path = file.getFullPathName();
    if (! file.exists())
        return juce::Result::fail ("cannot read MIDI file " + path + ": no such file");

    const auto read = presets::readRegularFile (file, maxMidiFileBytes);
    if (! read.ok())
        return juce::Result::fail ("cannot read MIDI file " + path + ": it " + read.error);

    juce::MemoryInputStream stream (read.data, false);
    juce::MidiFile midiFile;
    int type = -1;
    if (! midiFile.readFrom (stream, false, &type))
        return juce::Result::fail (path + " is not a Standard MIDI File");
    if (type != 0 && type != 1)
        return juce::Result::fail (path + " is a type " + juce::String (type) + " MIDI file; only types 0 and 1 can be rendered");

    MidiTempoMap tempo;
    if (auto timing = tempo.read (midiFile); timing.failed())
        return juce::Result::fail ("cannot play " + path + ": " + timing.getErrorMessage());

    juce::MidiMessageSequence merged;
    if (appendMatched (mergedInSeconds (midiFile, tempo), merged) == 0)
        return juce::Result::fail (path + " holds no notes");

    sequence.swapWith (merged);
    return juce::Result::ok();
}
} // namespace nimbra::render
