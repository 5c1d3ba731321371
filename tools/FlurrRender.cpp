// flurr-render: renders MIDI through Nimbra Flurr to a WAV file. See --help.
#include "tools/render/RenderArguments.h"
#include "tools/render/RenderCommand.h"
#include "tools/render/ReplacementFile.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    // The processor posts asynchronous updates; they need a message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    nimbra::render::removeUnfinishedFilesOnInterrupt();

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = nimbra::render::parseRenderArguments (arguments);
    return nimbra::render::runRenderCommand (parsed, std::cout, std::cerr);
}
