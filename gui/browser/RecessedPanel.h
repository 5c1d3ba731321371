#pragma once

#include <juce_graphics/juce_graphics.h>

namespace nimbra::gui
{
// The dark recessed panel of the browser's sidebar and list and of the card's
// pictures: a rounded well (corner 3) shading from 0xFF101419 to 0xFF1C232A down
// its height, a black outline and a faint light line along its bottom edge.
void drawRecessedPanel (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace nimbra::gui
