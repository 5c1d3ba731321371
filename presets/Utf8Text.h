#pragma once

#include "presets/ReadOutcome.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace nimbra::presets
{
// Strict UTF-8: no overlong forms (C0 AF would otherwise decode as "/"), no
// surrogates (D800-DFFF), nothing above 10FFFF and no sequence cut short. The
// framework's text readers (XML, JSON, string iteration) step past the end of
// broken text, and a lenient check lets a hidden "/" or "." into names, so
// anything read from outside (files, state blocks) is checked here first.
bool isValidUtf8 (const void* data, std::size_t size) noexcept;

using TextFileRead = ReadOutcome<juce::String>;

// The whole file as text: UTF-8 (with or without a byte-order mark), or UTF-16
// with its byte-order mark. Only a regular file of at most maxBytes is read (see
// readRegularFile); text that is not strictly valid is refused.
TextFileRead readTextFile (const juce::File& file, std::size_t maxBytes);
} // namespace nimbra::presets
