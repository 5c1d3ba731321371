#pragma once

#include <juce_graphics/juce_graphics.h>

#include <set>

namespace nimbra::testing
{
// How many different colours a picture holds: a blank or single-fill picture
// has one or two, any drawn editor many.
inline std::size_t distinctColours (const juce::Image& picture)
{
    std::set<juce::uint32> colours;
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            colours.insert (pixels.getPixelColour (x, y).getARGB());
    return colours.size();
}
} // namespace nimbra::testing
