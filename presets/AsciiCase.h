#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace nimbra::presets
{
// UTF-8 bytes with only A-Z lowered: file texts and sorting must not depend on
// the locale or on Unicode case tables.
inline std::string asciiLowerCase (const juce::String& text)
{
    auto bytes = text.toStdString();
    for (auto& c : bytes)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
    return bytes;
}
} // namespace nimbra::presets
