#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// A Standard MIDI File holding `tracks` (timestamps in ticks) with the given
// time format: ticks per quarter note, or SMPTE when negative. Type 0 for one
// track, else type 1.
inline juce::MemoryBlock midiFileBytes (const std::vector<juce::MidiMessageSequence>& tracks, int timeFormat = 480)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (timeFormat); // stored as the raw 16-bit field
    for (const auto& track : tracks)
        file.addTrack (track);
    juce::MemoryOutputStream out;
    file.writeTo (out, tracks.size() == 1 ? 0 : 1);
    return out.getMemoryBlock();
}

inline juce::MidiMessage atTick (juce::MidiMessage message, double tick)
{
    message.setTimeStamp (tick);
    return message;
}

// One note of middle C from `from` to `to` (ticks).
inline juce::MidiMessageSequence noteBetween (double from, double to)
{
    juce::MidiMessageSequence track;
    track.addEvent (atTick (juce::MidiMessage::noteOn (1, 60, 0.8f), from));
    track.addEvent (atTick (juce::MidiMessage::noteOff (1, 60), to));
    return track;
}
