// flurr-shot: paints the editor to a PNG file without a window. See --help.
#include "tools/render/CommandLineTool.h"
#include "tools/shot/ShotArguments.h"
#include "tools/shot/ShotCommand.h"

#include <iostream>

int main (int argc, char** argv)
{
    return nimbra::render::runCommandLineTool (argc, argv, [] (const juce::StringArray& arguments)
    {
        return nimbra::shot::runShotCommand (nimbra::shot::parseShotArguments (arguments), std::cout, std::cerr);
    });
}
