#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace nimbra::bench
{
// One fixed piece of work: the sound (parameter assignments on top of the
// default sound, as flurr-render's --param reads them) and the MIDI it plays.
struct Workload
{
    juce::String name;
    juce::StringArray parameters;
    juce::MidiMessageSequence sequence;
};

// (a) one held note, (b) a sixteen-note chord, (c) the heaviest patch with
// sixteen voices, (d) a 60-second polyphonic phrase.
std::vector<Workload> benchWorkloads();
} // namespace nimbra::bench
