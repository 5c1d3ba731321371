/*
 * Keeps JUCE initialised for the whole of the body's run and arms the interrupt cleanup first. It
 * passes every argument after argv[0] on as UTF-8 text.
 */
#include "tools/render/CommandLineTool.h"

#include "tools/render/ReplacementFile.h"

#include <juce_events/juce_events.h>

namespace nimbra::render
{
int runCommandLineTool (int argc, char** argv, const std::function<int (const juce::StringArray& arguments)>& body)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    removeUnfinishedFilesOnInterrupt();

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));
    return body (arguments);
}
} // namespace nimbra::render
