/*
 * Paints a sunken panel: a dark vertical gradient in a rounded rectangle, a black rim and a faint
 * light line along the bottom.
 */
#include "gui/browser/InsetPanel.h"

#include <algorithm>

namespace nimbra::gui
{
void drawInsetPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    constexpr float corner = 3.0f;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF101419), 0.0f, y, juce::Colour (0xFF1C232A), 0.0f, y + h, false));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colour (0xCC000000));
    // The half-pixel inset centres the 1-pixel rim on pixel rows, and the clamps keep a tiny area
    // from giving negative sizes.
    g.drawRoundedRectangle ({ x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f) }, corner, 1.0f);
    g.setColour (juce::Colour (0x12FFFFFF));
    g.fillRect (juce::Rectangle<float> (x + 3.0f, y + h - 1.0f, std::max (0.0f, w - 6.0f), 1.0f));
}
} // namespace nimbra::gui
