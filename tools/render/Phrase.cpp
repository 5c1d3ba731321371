/*
 * Builds a phrase by adding note-on and note-off pairs on channel 1 in call order. finish works on
 * a copy: it sorts it, links each note-on to its note-off and ends it with end-of-track, so the
 * Phrase can keep growing afterwards.
 */
#include "tools/render/Phrase.h"

#include <algorithm>

namespace nimbra::render
{
Phrase& Phrase::note (double startSeconds, double lengthSeconds, int noteNumber, float velocity)
{
    // Velocity is given in the float 0-1 form.
    sequence.addEvent (juce::MidiMessage::noteOn (1, noteNumber, velocity), startSeconds);
    sequence.addEvent (juce::MidiMessage::noteOff (1, noteNumber), startSeconds + lengthSeconds);
    return *this;
}

Phrase& Phrase::chord (double startSeconds, double lengthSeconds, std::initializer_list<int> noteNumbers, float velocity)
{
    for (const int noteNumber : noteNumbers)
        note (startSeconds, lengthSeconds, noteNumber, velocity);
    return *this;
}

juce::MidiMessageSequence Phrase::finish (double endSeconds) const
{
    auto result = sequence;
    // Stable sort: a note-off written before a note-on at the same time stays first.
    result.sort();
    result.updateMatchedPairs();
    result.addEvent (juce::MidiMessage::endOfTrack(), std::max (endSeconds, result.getEndTime()));
    return result;
}
} // namespace nimbra::render
