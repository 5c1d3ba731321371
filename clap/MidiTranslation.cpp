/*
 * Converts core CLAP note events and raw MIDI events into at most sixteen MIDI messages in a batch
 * the caller provides. translateToMidi dispatches by event type. Note events fan out over channels
 * through perChannel, and raw channel messages pass through with their data bytes masked. Other
 * event spaces, other ports, short headers and out-of-range keys or channels all yield zero
 * messages.
 */
#include "clap/MidiTranslation.h"

#include <algorithm>
#include <cmath>

namespace nimbra::clap
{
namespace
{
constexpr uint8_t noteOffStatus = 0x80;
constexpr uint8_t noteOnStatus = 0x90;
constexpr uint8_t controllerStatus = 0xb0;
constexpr uint8_t allSoundOff = 120;
constexpr uint8_t allNotesOff = 123;

// Maps 0..1 onto 0..127, with a floor. Velocity 0.5 gives 63.5, which rounds to 64. For note-on
// the floor is 1, so a velocity of 0.0 still sends 1 and never reads as MIDI note-off.
uint8_t midiVelocity (double velocity, uint8_t minimum) noexcept
{
    if (! std::isfinite (velocity))
        return minimum;
    const auto scaled = static_cast<int> (std::lround (std::clamp (velocity, 0.0, 1.0) * 127.0));
    return static_cast<uint8_t> (std::max<int> (scaled, minimum));
}

// -1 is the wildcard port.
bool onOurPort (int portIndex) noexcept { return portIndex == 0 || portIndex == -1; }

// Writes one message per addressed channel.
std::size_t perChannel (int channel, std::array<uint8_t, 3> message, MidiBatch& out) noexcept
{
    // Channels 0 to 15 give one message each. -1 gives sixteen, which is exactly MidiBatch's size.
    if (channel > 15 || channel < -1)
        return 0;
    const int first = channel < 0 ? 0 : channel;
    const int last = channel < 0 ? 15 : channel;
    std::size_t count = 0;
    for (int c = first; c <= last; ++c)
    {
        // The status nibble is OR'd with the channel: note-on on channel 3 is 0x90 | 3 = 0x93.
        out[count].data = { static_cast<uint8_t> (message[0] | c), message[1], message[2] };
        out[count].size = 3;
        ++count;
    }
    return count;
}

std::size_t translateNote (const clap_event_note_t& note, uint16_t type, MidiBatch& out) noexcept
{
    // The size check guards the reinterpret_cast done by the caller. Key -1 passes here but is
    // used only by note-off and choke.
    if (note.header.size < sizeof (clap_event_note_t) || ! onOurPort (note.port_index) || note.key > 127 || note.key < -1)
        return 0;

    const auto key = static_cast<uint8_t> (note.key);
    switch (type)
    {
        case CLAP_EVENT_NOTE_ON:
            // A note-on needs a concrete key and a concrete channel.
            if (note.key < 0 || note.channel < 0)
                return 0;
            return perChannel (note.channel, { noteOnStatus, key, midiVelocity (note.velocity, 1) }, out);
        case CLAP_EVENT_NOTE_OFF:
            // A wildcard key on note-off becomes controller 123, all notes off.
            if (note.key < 0)
                return perChannel (note.channel, { controllerStatus, allNotesOff, 0 }, out);
            return perChannel (note.channel, { noteOffStatus, key, midiVelocity (note.velocity, 0) }, out);
        case CLAP_EVENT_NOTE_CHOKE:
            if (note.key < 0)
                return perChannel (note.channel, { controllerStatus, allSoundOff, 0 }, out);
            // Choking one key sends a note-off with velocity 0.
            return perChannel (note.channel, { noteOffStatus, key, 0 }, out);
        default:
            return 0;
    }
}

std::size_t translateRawMidi (const clap_event_midi_t& midi, MidiBatch& out) noexcept
{
    // Raw MIDI is taken only on port 0, while note events also accept the wildcard port.
    if (midi.header.size < sizeof (clap_event_midi_t) || midi.port_index != 0)
        return 0;

    const uint8_t status = midi.data[0];
    if (status < 0x80 || status >= 0xf0) // running status and system messages are not ours
        return 0;

    const auto kind = status & 0xf0;
    // Program change and channel pressure carry one data byte; all other channel messages carry
    // two.
    const uint8_t length = (kind == 0xc0 || kind == 0xd0) ? 2 : 3;
    // Data bytes are masked to 7 bits, so a stray high bit cannot turn into a status byte.
    out[0].data = { status, static_cast<uint8_t> (midi.data[1] & 0x7f), static_cast<uint8_t> (length == 3 ? midi.data[2] & 0x7f : 0) };
    out[0].size = length;
    return 1;
}
} // namespace

std::size_t translateToMidi (const clap_event_header_t& event, MidiBatch& out) noexcept
{
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return 0;

    switch (event.type)
    {
        case CLAP_EVENT_NOTE_ON:
        case CLAP_EVENT_NOTE_OFF:
        case CLAP_EVENT_NOTE_CHOKE:
            return translateNote (reinterpret_cast<const clap_event_note_t&> (event), event.type, out);
        case CLAP_EVENT_MIDI:
            return translateRawMidi (reinterpret_cast<const clap_event_midi_t&> (event), out);
        default:
            return 0;
    }
}
} // namespace nimbra::clap
