/*
 * Gives a TextEditor the browser's font, colours, placeholder and indents, whether the field is
 * new or already holds text.
 */
#include "gui/browser/TextFieldStyle.h"

#include "gui/Fonts.h"

namespace nimbra::gui
{
void styleTextField (juce::TextEditor& field, const juce::String& placeholder)
{
    const auto textFont = font (Weight::regular, 13.0f);
    field.setFont (textFont);
    // setFont only affects text typed afterwards, so the text already in the field is given the
    // font here too.
    field.applyFontToAllText (textFont);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF101419));
    field.setColour (juce::TextEditor::textColourId, juce::Colour (0xFFE8EEF3));
    field.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x594FD2FF));
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xCC000000));
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xB24FD2FF));
    field.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xFF4FD2FF));
    field.setTextToShowWhenEmpty (placeholder, juce::Colour (0xCCA3B0BC));
    field.setIndents (10, 7);
}
} // namespace nimbra::gui
