#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>

namespace nimbra::render
{
// Writes a short phrase as a MIDI sequence timed in seconds, on channel 1. The
// end-of-track event fixes the phrase length, so releases and effects get room
// to ring out after the last note.
class Phrase
{
public:
    Phrase& note (double startSeconds, double lengthSeconds, int noteNumber, float velocity);
    Phrase& chord (double startSeconds, double lengthSeconds, std::initializer_list<int> noteNumbers, float velocity);

    // The sorted sequence, ending at endSeconds (or at its last note-off, if later).
    juce::MidiMessageSequence finish (double endSeconds) const;

private:
    juce::MidiMessageSequence sequence;
};
} // namespace nimbra::render
