#pragma once

#include <juce_core/juce_core.h>

namespace nimbra::presets
{
// Writes UTF-8 text to a temporary file beside the target, then renames it over
// the target, so a reader sees either the old file or the whole new one. On any
// failure the target is untouched, the temporary file is removed and the result
// says why.
juce::Result replaceFileAtomically (const juce::File& target, const juce::String& text);
} // namespace nimbra::presets
