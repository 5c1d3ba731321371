#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace nimbra::render
{
// The built-in phrase of --demo: four bars of chords with a bass line and a
// melody on top, about ten seconds with the room left for the release.
juce::MidiMessageSequence demoPhrase();
} // namespace nimbra::render
