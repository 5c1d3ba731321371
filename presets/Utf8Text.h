#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace nimbra::presets
{
// The framework's text readers (XML, JSON, string iteration) step past the end of
// text whose UTF-8 is broken, e.g. a lead byte without its continuation bytes,
// reading memory that is not theirs. Anything read from outside (files, state
// blocks) is checked here before it becomes a juce::String.
bool isValidUtf8 (const void* data, std::size_t size) noexcept;

// The whole file as text: UTF-8 (with or without a byte-order mark), or UTF-16
// with its byte-order mark. Empty for a missing or unreadable file and for broken UTF-8.
juce::String loadTextFile (const juce::File& file);
} // namespace nimbra::presets
