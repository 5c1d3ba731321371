// flurr-shot: paints the editor to a PNG file without a window. See --help.
#include "tools/render/ReplacementFile.h"
#include "tools/shot/ShotArguments.h"
#include "tools/shot/ShotCommand.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    // The editor's components and the processor's updates need a message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    nimbra::render::removeUnfinishedFilesOnInterrupt();

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return nimbra::shot::runShotCommand (nimbra::shot::parseShotArguments (arguments), std::cout, std::cerr);
}
