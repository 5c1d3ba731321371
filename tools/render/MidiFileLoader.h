#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

namespace nimbra::render
{
// Far above any real Standard MIDI File (a long orchestral piece is a few
// hundred kB), yet the events it can hold fit in memory a few times over.
inline constexpr std::size_t maxMidiFileBytes = 8 * 1024 * 1024;

// Reads a Standard MIDI File of type 0 or 1 into one sequence timed in seconds,
// all tracks merged and every tempo change honoured; a note-on is matched to its
// note-off. Only a regular file of at most maxMidiFileBytes is read, and timing
// that cannot be played (see MidiTempoMap) is refused. Takes time in proportion
// to the events (times a logarithm), however they are arranged. On failure the
// result says why in one line and `sequence` is left unchanged.
juce::Result loadMidiFile (const juce::File& file, juce::MidiMessageSequence& sequence);
} // namespace nimbra::render
