#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace nimbra::gui
{
// Index of an Inter face in the typeface set.
enum class Weight : int
{
    light = 0,
    regular = 1,
    semiBold = 2,
    bold = 3
};

// The four embedded Inter typefaces, parsed once and shared while anyone holds them.
struct Faces;

// The current typeface set; builds a new one when nobody holds the last. Safe from any thread.
std::shared_ptr<const Faces> acquireFaces();

// A typeface parsed from font file bytes, or null when the bytes are not a whole
// TrueType/OpenType file (some platforms' parsers crash on such data).
juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size);

// The set's typeface of that weight; null when it could not be made from its resource.
juce::Typeface::Ptr faceOf (const Faces& faces, Weight weight);

// A font of the embedded set sized by point height.
juce::Font font (Weight weight, float pointHeight);

// A font on the given face sized by point height; a missing or unparsed face falls
// back to the system's sans-serif in a matching style rather than drawing nothing.
juce::Font fontOn (const juce::Typeface::Ptr& face, Weight weight, float pointHeight);

// Width of the text laid out on one line, white space included.
float textWidth (const juce::Font& font, const juce::String& text);

// The font, narrowed just enough for the text to fit the width: the longest value
// texts ("20000.0 ms") would otherwise lose their last letters on a 62-pixel knob.
juce::Font fittedToWidth (const juce::Font& font, const juce::String& text, float width);
} // namespace nimbra::gui
