#pragma once

#include <cstdint>

namespace nimbra::dsp
{
// A view of one MIDI message inside a block: the bytes belong to the caller's buffer
// and are only read while the engine handles the block, so nothing is copied.
struct MidiEvent
{
    int32_t samplePosition = 0;     // in the block; outside 0..n acts at the nearer end
    const uint8_t* bytes = nullptr; // status byte first
    int32_t size = 0;
};
} // namespace nimbra::dsp
