#pragma once

#include "tools/shot/BrowserView.h"

#include <juce_core/juce_core.h>

namespace nimbra::shot
{
// What flurr-shot was asked to do, read from its command line.
struct ShotArguments
{
    int page = 2;        // --page, by name or index; FILTER, where a new instance opens
    float scale = 1.0f;  // --scale, 0.75 to 2
    juce::String preset; // --preset name or key; empty keeps the home preset
    juce::String output; // --output, -o: the PNG file
    BrowserView browser; // --browser, --search, --filter, --card
    bool help = false;

    // Empty when the line was valid; otherwise one line saying what is wrong.
    juce::String error;
};

// Reads the arguments after the program name. Whether the preset exists and
// the output can be written is checked when picturing.
ShotArguments parseShotArguments (const juce::StringArray& arguments);

juce::String shotUsage();
} // namespace nimbra::shot
