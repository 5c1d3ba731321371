#pragma once

#include "gui/Fonts.h"
#include "gui/Theme.h"

#include <juce_graphics/juce_graphics.h>

namespace nimbra::gui
{
// The standard caption: the text centred in the area over a shadow one pixel below,
// narrowed when it is wider than the area.
// The caption colour is the palette's text unless the caller gives another.
void drawShadowedText (juce::Graphics& g, const juce::String& text, Weight weight, juce::Rectangle<float> area,
                       float pointHeight, Rgb colour = Palette {}.text);

// The caption of a lit segment or chip: bold, in the lightened accent, without shadow.
void drawLitCaption (juce::Graphics& g, const juce::String& text, Rgb accent, juce::Rectangle<float> area);

// The metal body of pill buttons, segments, chips and the preset bar. Lit bodies are
// dark with an accent rim; hover lifts an unlit body and does nothing to a lit one.
void drawButtonBody (juce::Graphics& g, bool lit, Rgb accent, bool hover, juce::Rectangle<float> area);

// The small indicator lamp of segments and chips, centred on the point.
void drawLed (juce::Graphics& g, bool lit, Rgb accent, juce::Point<float> centre);

// The ring that shows which control has keyboard focus, just inside the area.
void drawFocusRing (juce::Graphics& g, Rgb accent, juce::Rectangle<float> area, float cornerSize);
} // namespace nimbra::gui
