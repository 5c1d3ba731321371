#pragma once

#include <juce_core/juce_core.h>

namespace nimbra::render
{
// `text` safe to print as (part of) one line: line breaks, tabs and other
// control characters become escapes ("\n", "\r", "\t", "\u001b"), so a preset
// name holding them cannot split a listing or an error message.
juce::String oneLine (const juce::String& text);
} // namespace nimbra::render
