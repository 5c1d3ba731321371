#pragma once

#include "clap/ClapAbi.h"

#include <juce_core/juce_core.h>

namespace nimbra::clap
{
// A saved state is a few kilobytes; anything far larger is not ours.
inline constexpr std::size_t maxStateBytes = 16u * 1024u * 1024u;

// Writes all bytes, however few the host's stream takes per call. False on a
// stream error or a stream that stops taking bytes.
bool writeAll (const clap_ostream_t* stream, const void* data, std::size_t size) noexcept;

// Reads to the end of the stream, however little each call returns. False on
// a stream error or when the stream holds more than maxBytes.
bool readAll (const clap_istream_t* stream, juce::MemoryBlock& into, std::size_t maxBytes = maxStateBytes);
} // namespace nimbra::clap
