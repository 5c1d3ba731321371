#pragma once

#include "presets/ReadOutcome.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace nimbra::presets
{
// The framework's JSON reader recurses once per nesting level, so a file of
// 50,000 "[" overflows the stack; it looks every object member up among the
// members before it, so a huge object costs quadratic time; and it adds every
// member name to a global sorted pool, which costs time in the number of names.
// Text from outside is therefore measured first, in one linear pass, and refused
// beyond these limits, which no file we write comes near (a preset nests 3 deep
// and has about 60 members). Whatever a preset object within them holds writes
// back within them: its params object has at most maxJsonObjectMembers members.
inline constexpr int maxJsonNesting = 32;
inline constexpr int maxJsonObjectMembers = 256;
inline constexpr int maxJsonMembers = 1024; // in the whole document

using JsonRead = ReadOutcome<juce::var>;

// An object or an array; empty text reads as a void value. Escaped surrogate
// pairs read as the one character they stand for, a lone surrogate as U+FFFD.
JsonRead parseUntrustedJson (const juce::String& text);

// readTextFile, then parseUntrustedJson.
JsonRead readJsonFile (const juce::File& file, std::size_t maxBytes);
} // namespace nimbra::presets
