#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace nimbra::render
{
// Reads a Standard MIDI File of type 0 or 1 into one sequence timed in seconds,
// all tracks merged and every tempo change honoured. On failure the result says
// why in one line and `sequence` is left unchanged.
juce::Result loadMidiFile (const juce::File& file, juce::MidiMessageSequence& sequence);
} // namespace nimbra::render
