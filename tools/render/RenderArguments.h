#pragma once

#include <juce_core/juce_core.h>

namespace nimbra::render
{
// What flurr-render was asked to do, read from its command line.
struct RenderArguments
{
    juce::String midiFile;     // positional or --midi; empty when none
    juce::String output;       // --output
    juce::String figuresFile;  // --figures: the render's level figures as JSON
    juce::String preset;       // --preset name or key; empty keeps the home preset
    juce::String stateFile;    // --state
    juce::StringArray parameterAssignments; // --param, "ID=VALUE" as given, in order
    juce::String allPresetsFolder; // --all-presets

    double sampleRate = 48000.0;
    int blockSize = 256;
    int bitsPerSample = 32;

    bool tail = false;
    bool demo = false;
    bool categoryPhrase = false;
    bool listPresets = false;
    bool help = false;

    // Empty when the line was valid; otherwise one line saying what is wrong.
    juce::String error;
};

// Reads the arguments after the program name. Checks the options and their
// values and that the inputs and outputs asked for fit together; whether files
// and presets exist is checked when rendering.
RenderArguments parseRenderArguments (const juce::StringArray& arguments);

juce::String renderUsage();
} // namespace nimbra::render
