// flurr-shot: paints the editor to a PNG file without a window. See --help.
#include "tools/render/CommandLineTool.h"
#include "tools/shot/ShotArguments.h"
#include "tools/shot/ShotCommand.h"

#include <cstdlib>
#include <iostream>

int main (int argc, char** argv)
{
    // The framework falls back to display ":0" when DISPLAY is unset. Painting needs
    // no display, and borrowing whatever server holds ":0" ties the run to its life.
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
        setenv ("DISPLAY", ":-1", 1);

    return nimbra::render::runCommandLineTool (argc, argv, [] (const juce::StringArray& arguments)
    {
        return nimbra::shot::runShotCommand (nimbra::shot::parseShotArguments (arguments), std::cout, std::cerr);
    });
}
