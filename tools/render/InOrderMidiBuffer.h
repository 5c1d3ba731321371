#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace nimbra::render
{
// A MIDI buffer filled in time order, each event added in constant time.
// MidiBuffer::addEvent searches for the place from the start on every call, so
// filling a block with n events costs n² steps: minutes for a million events on
// one tick. This appends in the buffer's own layout (position, size, bytes),
// which the tests compare against addEvent's.
class InOrderMidiBuffer
{
public:
    void clear() noexcept;

    // A position before the last one added is moved up to it, so the buffer
    // stays in order. False (and nothing added) for an empty message or one
    // longer than a buffer event can be.
    bool add (const juce::MidiMessage& message, int samplePosition);

    juce::MidiBuffer& events() noexcept { return buffer; }

private:
    juce::MidiBuffer buffer;
    int lastPosition = 0;
};
} // namespace nimbra::render
