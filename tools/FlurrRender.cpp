// flurr-render: renders MIDI through Nimbra Flurr to a WAV file. See --help.
#include "tools/render/CommandLineTool.h"
#include "tools/render/RenderArguments.h"
#include "tools/render/RenderCommand.h"

#include <iostream>

int main (int argc, char** argv)
{
    return nimbra::render::runCommandLineTool (argc, argv, [] (const juce::StringArray& arguments)
    {
        return nimbra::render::runRenderCommand (nimbra::render::parseRenderArguments (arguments), std::cout, std::cerr);
    });
}
