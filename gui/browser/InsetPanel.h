#pragma once

#include <juce_graphics/juce_graphics.h>

namespace nimbra::gui
{
// The dark sunken well the browser draws its list, sidebar and the card's
// pictures in: a vertical gradient, a black rim and a faint lit lower edge.
void drawInsetPanel (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace nimbra::gui
