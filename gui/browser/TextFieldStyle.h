#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace nimbra::gui
{
// The look of the browser's one-line inputs (search field, the card's name field):
// Inter regular 13, dark well, accent caret and focus outline, a dim placeholder.
void styleTextField (juce::TextEditor& field, const juce::String& placeholder);
} // namespace nimbra::gui
