#pragma once

#include "clap/ClapAbi.h"

#include <array>
#include <cstddef>

namespace nimbra::clap
{
struct MidiBytes
{
    std::array<uint8_t, 3> data {};
    uint8_t size = 0;
};

// A wildcard channel (-1) fans out to all sixteen channels.
using MidiBatch = std::array<MidiBytes, 16>;

// Turns one core CLAP note or raw MIDI event into the MIDI messages the
// processor understands; returns how many were written (0 for anything else
// or for malformed events). Velocity 0 in a CLAP note-on stays a note-on.
std::size_t translateToMidi (const clap_event_header_t& event, MidiBatch& out) noexcept;
} // namespace nimbra::clap
