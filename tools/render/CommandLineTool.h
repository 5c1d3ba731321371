#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace nimbra::render
{
// Runs a command-line tool's body the way every tool of ours starts: with JUCE's
// message manager (the processor and the editor post messages), unfinished
// output files removed on Ctrl+C, and the arguments as UTF-8 text.
int runCommandLineTool (int argc, char** argv, const std::function<int (const juce::StringArray& arguments)>& body);
} // namespace nimbra::render
