/*
 * Checks that translateToMidi turns one CLAP event header into zero or more raw MIDI messages in a
 * MidiBatch and returns how many it wrote. The helpers build note and MIDI events in the core
 * event space with their full struct sizes. The table test compares each translation, byte for
 * byte, with the messages the processor reads. The remaining tests cover the wildcard release, and
 * a header that is too short or in another space.
 */
#include "clap/MidiTranslation.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nimbra::clap;

namespace
{
// The note id is -1, and time and flags are 0. The size is the whole struct, so the size check
// passes unless a test shrinks it.
clap_event_note_t note (uint16_t type, int channel, int key, double velocity, int port = 0)
{
    return { { sizeof (clap_event_note_t), 0, CLAP_CORE_EVENT_SPACE_ID, type, 0 }, -1, static_cast<int16_t> (port),
             static_cast<int16_t> (channel), static_cast<int16_t> (key), velocity };
}

clap_event_midi_t midi (uint8_t status, uint8_t data1, uint8_t data2, uint16_t port = 0)
{
    return { { sizeof (clap_event_midi_t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 }, port, { status, data1, data2 } };
}

// Copies only the first count entries, each cut to its size, so a two-byte message compares as two
// bytes.
std::vector<std::vector<uint8_t>> translated (const clap_event_header_t& event)
{
    MidiBatch batch;
    std::vector<std::vector<uint8_t>> result;
    const auto count = translateToMidi (event, batch);
    for (std::size_t i = 0; i < count; ++i)
        result.emplace_back (batch[i].data.begin(), batch[i].data.begin() + batch[i].size);
    return result;
}
} // namespace

TEST (MidiTranslation, NotesAndMidiBecomeTheMessagesTheProcessorReads)
{
    using Bytes = std::vector<std::vector<uint8_t>>;
    // Every actual value is computed up front; the loop then reports each mismatch by its name.
    struct Case
    {
        const char* name;
        Bytes actual;
        Bytes expected;
    };
    // On channel 2, velocity 1.0 becomes 127 and the status byte becomes 0x92.
    const auto on = note (CLAP_EVENT_NOTE_ON, 2, 60, 1.0);
    // Velocity 0 must come out as velocity 1, since a MIDI note-on with velocity 0 is read as a
    // note-off.
    const auto silentOn = note (CLAP_EVENT_NOTE_ON, 0, 64, 0.0);
    // Velocity 0.5 is 63.5 on the 0–127 scale and must round up to 64; channel 15 gives status
    // 0x8f.
    const auto off = note (CLAP_EVENT_NOTE_OFF, 15, 127, 0.5);
    // A choke of one key becomes a note-off with velocity 0; a choke with key -1 becomes
    // controller 120 on that channel.
    const auto chokeKey = note (CLAP_EVENT_NOTE_CHOKE, 3, 40, 0.0);
    const auto chokeChannel = note (CLAP_EVENT_NOTE_CHOKE, 3, -1, 0.0);
    // Channel -1 with a real key, any port but 0, and key 128 each give no message.
    const auto onWildcard = note (CLAP_EVENT_NOTE_ON, -1, 60, 1.0);
    const auto onOtherPort = note (CLAP_EVENT_NOTE_ON, 0, 60, 1.0, 1);
    const auto onBadKey = note (CLAP_EVENT_NOTE_ON, 0, 128, 1.0);
    // Pitch bend passes through unchanged. The program change keeps only its one data byte, and
    // the 99 is dropped.
    const auto bend = midi (0xe1, 0x00, 0x50);
    const auto program = midi (0xc0, 5, 99);
    // Status 0xf0, a first byte below 0x80, and MIDI on port 2 each give nothing.
    const auto sysex = midi (0xf0, 1, 2);
    const auto dataByte = midi (0x40, 1, 2);
    const auto offPort = midi (0x90, 60, 100, 2);
    const Case cases[] = {
        { "note on", translated (on.header), { { 0x92, 60, 127 } } },
        { "velocity 0 stays a note on", translated (silentOn.header), { { 0x90, 64, 1 } } },
        { "note off keeps its velocity", translated (off.header), { { 0x8f, 127, 64 } } },
        { "choke of one key", translated (chokeKey.header), { { 0x83, 40, 0 } } },
        { "choke of a channel", translated (chokeChannel.header), { { 0xb3, 120, 0 } } },
        { "note on needs a channel", translated (onWildcard.header), {} },
        { "note on another port", translated (onOtherPort.header), {} },
        { "key out of range", translated (onBadKey.header), {} },
        { "pitch bend", translated (bend.header), { { 0xe1, 0x00, 0x50 } } },
        { "two-byte message", translated (program.header), { { 0xc0, 5 } } },
        { "system message", translated (sysex.header), {} },
        { "no status byte", translated (dataByte.header), {} },
        { "MIDI on another port", translated (offPort.header), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;
}

TEST (MidiTranslation, WildcardReleaseReachesEveryChannel)
{
    // With both channel and key at -1, the release expands to controller 123, value 0, once per
    // channel from 0 to 15.
    const auto allOff = note (CLAP_EVENT_NOTE_OFF, -1, -1, 0.0);
    const auto result = translated (allOff.header);
    ASSERT_EQ (result.size(), 16u);
    for (uint8_t channel = 0; channel < 16; ++channel)
        EXPECT_EQ (result[channel], (std::vector<uint8_t> { static_cast<uint8_t> (0xb0 | channel), 123, 0 }));
}

TEST (MidiTranslation, ShortOrForeignEventsAreIgnored)
{
    auto shortNote = note (CLAP_EVENT_NOTE_ON, 0, 60, 1.0);
    // 24 bytes is shorter than clap_event_note_t, so the event is refused; space id 77 is not the
    // core space.
    shortNote.header.size = 24;
    EXPECT_TRUE (translated (shortNote.header).empty());

    auto foreign = note (CLAP_EVENT_NOTE_ON, 0, 60, 1.0);
    foreign.header.space_id = 77;
    EXPECT_TRUE (translated (foreign.header).empty());
}
