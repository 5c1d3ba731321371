#pragma once

#include "presets/Category.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace nimbra::render
{
// A short phrase that shows off a preset of the given category: single hits for
// percussion, low notes for bass, slow chords for pads and strings, a melody
// for leads and winds, short chords for plucks and keys, struck notes across
// the range for bells, long notes for effects. A few seconds each.
juce::MidiMessageSequence categoryPhrase (presets::Category category);
} // namespace nimbra::render
