#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace nimbra::presets
{
// Reads a whole file that comes from outside (presets, favourites, state blocks,
// MIDI) without trusting what the name points to: only a regular file (a link to
// one is fine) of at most maxBytes is read. Devices, FIFOs and sockets are never
// opened in a way that can block, and a file larger than the cap is refused
// before any of it is held, so /dev/zero or a 100 MB "preset" cost nothing.
struct RegularFileRead
{
    juce::MemoryBlock data;
    juce::String error; // empty when data holds the whole file

    bool ok() const noexcept { return error.isEmpty(); }
};

RegularFileRead readRegularFile (const juce::File& file, std::size_t maxBytes);
} // namespace nimbra::presets
