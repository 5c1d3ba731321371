/*
 * Checks that nimbra::render::InOrderMidiBuffer, fed positions in order, builds the very bytes
 * juce::MidiBuffer::addEvent would, and reads back through MidiBuffer's iterator. A second test
 * shows that a position going backwards never puts an event before earlier ones, and that clear
 * empties the buffer for a new run.
 */
#include "tools/render/InOrderMidiBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Messages of every length a block carries: one to three bytes and a long SysEx.
std::vector<juce::MidiMessage> variedMessages()
{
    // A long payload, so the block also holds an event far longer than three bytes.
    const juce::uint8 sysex[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    return { juce::MidiMessage::noteOn (1, 60, 0.5f), juce::MidiMessage::programChange (3, 7),
             juce::MidiMessage (0xf8), juce::MidiMessage::createSysExMessage (sysex, sizeof (sysex)),
             juce::MidiMessage::pitchWheel (16, 9000), juce::MidiMessage::noteOff (1, 60) };
}

TEST (InOrderMidiBuffer, HoldsWhatAddEventWouldHold)
{
    // Positions in order, several sharing a sample.
    const int positions[] = { 0, 0, 5, 5, 5, 255 };
    const auto messages = variedMessages();

    juce::MidiBuffer expected;
    nimbra::render::InOrderMidiBuffer appended;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        expected.addEvent (messages[i], positions[i]);
        ASSERT_TRUE (appended.add (messages[i], positions[i]));
    }
    ASSERT_EQ (appended.events().data.size(), expected.data.size());
    // Byte-for-byte equality shows the layout matches MidiBuffer's own: positions, sizes and data
    // alike.
    EXPECT_EQ (std::memcmp (appended.events().data.begin(), expected.data.begin(), static_cast<size_t> (expected.data.size())), 0);

    // And reads back through the buffer's own iterator.
    size_t index = 0;
    for (const auto metadata : appended.events())
    {
        ASSERT_LT (index, messages.size());
        EXPECT_EQ (metadata.samplePosition, positions[index]);
        EXPECT_TRUE (metadata.getMessage().getDescription() == messages[index].getDescription()) << index;
        ++index;
    }
    EXPECT_EQ (index, messages.size());
}

TEST (InOrderMidiBuffer, KeepsOrderWhenAPositionGoesBackAndStartsAfreshOnceCleared)
{
    nimbra::render::InOrderMidiBuffer buffer;
    buffer.add (juce::MidiMessage::noteOn (1, 60, 0.5f), 10);
    // Whatever becomes of this message at 3, nothing ends up before the event at 10, as the first
    // and last times show.
    buffer.add (juce::MidiMessage::noteOff (1, 60), 3);
    EXPECT_EQ (buffer.events().getFirstEventTime(), 10);
    EXPECT_EQ (buffer.events().getLastEventTime(), 10);

    // After clear, a position lower than the last one before it is accepted as a fresh start.
    buffer.clear();
    buffer.add (juce::MidiMessage::noteOn (1, 60, 0.5f), 2);
    EXPECT_EQ (buffer.events().getNumEvents(), 1);
    EXPECT_EQ (buffer.events().getFirstEventTime(), 2);
}
} // namespace
