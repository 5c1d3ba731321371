#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace nimbra::render
{
// The whole text (white space aside) as one finite decimal number; nothing for
// "", "48k", "2 kHz", "0x10", "inf" or trailing junk.
std::optional<double> wholeNumber (const juce::String& text);
} // namespace nimbra::render
