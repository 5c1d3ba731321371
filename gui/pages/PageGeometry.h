#pragma once

#include <juce_graphics/juce_graphics.h>

// Sizes of the pages and their panels, in the editor's 900 x 560 logical pixels.
// Fractional positions become integer bounds with juce::roundToInt (halves to even).
namespace nimbra::gui::pageGeometry
{
// The page itself, placed at (148, 64) of the editor.
inline constexpr int pageWidth = 736;
inline constexpr int pageHeight = 372;

// The picture on the left, shortened on pages with a control strip under it.
inline constexpr int displayWidth = 412;
inline constexpr int displayHeightAboveStrip = 338;
inline constexpr int stripY = 346;
inline constexpr int stripHeight = 26;

// The column of frames on the right.
inline constexpr float frameX = 424.0f;
inline constexpr float frameWidth = 312.0f;
inline constexpr float frameGap = 8.0f;
inline constexpr float frameTitleHeight = 26.0f;      // knobs start under the title
inline constexpr float frameSelectorHeight = 60.0f;   // ... or under a selector in the frame
inline constexpr float frameBottomMargin = 8.0f;
inline const juce::Rectangle<int> frameSelectorBounds { 12, 26, 288, 26 };

// Knobs: the height follows from the knob's own drawing (dial, label, value).
inline constexpr float knobWidth = 62.0f;
inline constexpr float knobHeight = 78.82421875f;
inline constexpr float knobGap = 13.0f;
inline constexpr float knobRowGap = 4.0f;

inline juce::Rectangle<int> displayArea (bool hasControlStrip)
{
    return { 0, 0, displayWidth, hasControlStrip ? displayHeightAboveStrip : pageHeight };
}

inline juce::Rectangle<int> toBounds (float x, float y, float width, float height)
{
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (width), juce::roundToInt (height) };
}
} // namespace nimbra::gui::pageGeometry
